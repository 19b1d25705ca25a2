/*
 * Checks notifications, screen views and the activity's context through the same Java machine, and
 * then the machine's own memory settings. The wrappers' effects are read back from JSON-lines
 * records in the order of the calls. Questions about the machine go straight through JNI, where
 * each lookup or call can leave an exception that must be checked before going on. The tests take
 * for granted that the data directory is a Java property read at call time, since one of them
 * empties it while the machine runs.
 */
#include <filesystem>

#include "ActivityTestSupport.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/LocalReference.h"
#include "engine/jni/JavaEnvironment.h"
#include "platform/ActivityMethod.h"
#include "platform/DesktopActivity.h"
#include "platform/GoogleAnalyticsTracker.h"
#include "platform/LocalNotification.h"

namespace {

// The four records must keep the order of the calls, and the cancel must carry id 2, the second
// notification, leaving the first alone.
TEST_F(ActivityTest, NotificationsAreScheduledAndCancelledInOrder) {
  LocalNotification::cancelAllNotificate();
  LocalNotification::notificate("そろそろ続きを遊びませんか?", 10800, 1);
  LocalNotification::notificate("敵が待っています", 86400, 2);
  // Captures only the line that cancel prints; the capture ends when GetCapturedStdout takes the
  // text.
  testing::internal::CaptureStdout();
  LocalNotification::cancel(2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cancel\u3000というメソッドを呼ぶ\n");

  const auto lines = records("notifications.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].at("call").get<std::string>(), "cancelAllNotificate");
  EXPECT_EQ(lines[1].at("call").get<std::string>(), "notificate");
  EXPECT_EQ(lines[1].at("text").get<std::string>(), "そろそろ続きを遊びませんか?");
  EXPECT_EQ(lines[1].at("delaySeconds").get<double>(), 10800);
  EXPECT_EQ(lines[1].at("id").get<double>(), 1);
  EXPECT_EQ(lines[2].at("delaySeconds").get<double>(), 86400);
  EXPECT_EQ(lines[2].at("id").get<double>(), 2);
  EXPECT_EQ(lines[3].at("call").get<std::string>(), "cancel");
  EXPECT_EQ(lines[3].at("id").get<double>(), 2);
}

// Asks java.lang.Runtime for the ceiling actually in force, instead of trusting the option the
// machine was started with.
TEST_F(ActivityTest, TheMachinesHeapIsCapped) {
  JNIEnv* environment = engine::jni::currentJavaEnvironment();
  engine::jni::LocalReference<jclass> runtimeClass(environment, environment->FindClass("java/lang/Runtime"));
  ASSERT_TRUE(runtimeClass);
  jmethodID getRuntime = environment->GetStaticMethodID(runtimeClass.get(), "getRuntime", "()Ljava/lang/Runtime;");
  jmethodID maxMemory = environment->GetMethodID(runtimeClass.get(), "maxMemory", "()J");
  ASSERT_TRUE(getRuntime && maxMemory);
  engine::jni::LocalReference<jobject> runtime(environment,
                                               environment->CallStaticObjectMethod(runtimeClass.get(), getRuntime));
  ASSERT_FALSE(environment->ExceptionCheck());
  const jlong ceiling = environment->CallLongMethod(runtime.get(), maxMemory);
  ASSERT_FALSE(environment->ExceptionCheck());
  // maxMemory answers in bytes, and shifting megabytes left by 20 gives bytes: 8 << 20 is 8388608.
  // The constant is widened to jlong first so that a large value can't overflow an int. The bound
  // is "at most" because a collector may leave part of the heap out of its answer.
  EXPECT_LE(ceiling, jlong{kDesktopActivityHeapMegabytes} << 20);
  // The lower bound catches a ceiling so small that the cap would pass without meaning anything.
  EXPECT_GT(ceiling, jlong{8} << 20);
}

// The running machine's own view of a -XX option, through its diagnostic
// bean; "" when it can't be had.
std::string machineOption(JNIEnv* environment, const char* name) {
  using engine::jni::LocalReference;
  // Tells whether the last step threw, and clears the exception so that the caller can return ""
  // with the environment usable again. It has to run before the next JNI call, which a pending
  // exception would make invalid.
  auto failed = [environment] {
    if (!environment->ExceptionCheck()) return false;
    environment->ExceptionClear();
    return true;
  };
  LocalReference<jclass> factory(environment, environment->FindClass("java/lang/management/ManagementFactory"));
  if (failed()) return "";
  LocalReference<jclass> beanClass(environment, environment->FindClass("com/sun/management/HotSpotDiagnosticMXBean"));
  if (failed()) return "";
  LocalReference<jclass> optionClass(environment, environment->FindClass("com/sun/management/VMOption"));
  if (failed()) return "";
  jmethodID platformBean = environment->GetStaticMethodID(factory.get(), "getPlatformMXBean",
                                                          "(Ljava/lang/Class;)Ljava/lang/management/PlatformManagedObject;");
  jmethodID getOption = environment->GetMethodID(beanClass.get(), "getVMOption",
                                                 "(Ljava/lang/String;)Lcom/sun/management/VMOption;");
  jmethodID getValue = environment->GetMethodID(optionClass.get(), "getValue", "()Ljava/lang/String;");
  if (failed() || !platformBean || !getOption || !getValue) return "";
  // The bean's class serves twice: above to look up getVMOption, and here as the argument that
  // tells getPlatformMXBean which bean to return.
  LocalReference<jobject> bean(environment, environment->CallStaticObjectMethod(factory.get(), platformBean, beanClass.get()));
  if (failed() || !bean) return "";
  LocalReference<jstring> optionName(environment, environment->NewStringUTF(name));
  LocalReference<jobject> option(environment, environment->CallObjectMethod(bean.get(), getOption, optionName.get()));
  if (failed() || !option) return "";
  // The bean gives every option's value as text, numbers included, which is why the caller
  // compares strings.
  LocalReference<jstring> value(environment, static_cast<jstring>(environment->CallObjectMethod(option.get(), getValue)));
  if (failed() || !value) return "";
  return engine::jni::toNativeString(environment, value.get());
}

// What keeps the machine's own memory flat over a long run: a heap that
// starts small, and the quick compiler alone.
TEST_F(ActivityTest, TheMachineStartsSmallAndRunsOnItsQuickCompilerOnly) {
  JNIEnv* environment = engine::jni::currentJavaEnvironment();
  // The option is reported in bytes while the constant is in megabytes: a start of 16 would have
  // to read "16777216".
  EXPECT_EQ(machineOption(environment, "InitialHeapSize"), std::to_string(kDesktopActivityStartHeapMegabytes << 20));
  EXPECT_EQ(machineOption(environment, "TieredStopAtLevel"), "1");
}

// The third name is partly Japanese, so the record also proves that the encoding survives the way
// into Java and out to the file.
TEST_F(ActivityTest, ScreenViewsKeepTheirNames) {
  for (const char* name : {"ChooseStageScene", "ReviewStageScene", "ステージ12"}) GoogleAnalyticsTracker::sendScreen(name);
  const auto lines = records("screens.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].at("screen").get<std::string>(), "ChooseStageScene");
  EXPECT_EQ(lines[1].at("screen").get<std::string>(), "ReviewStageScene");
  EXPECT_EQ(lines[2].at("screen").get<std::string>(), "ステージ12");
}

// The lookup itself checks the type: a method is found only if its declared return type is
// android.content.Context. The rest follows getFilesDir and getPath to the test's own directory.
TEST_F(ActivityTest, TheContextIsTheStandInTypeWithTheDataDirectory) {
  auto getContext = findActivityMethod("getContext", "()Landroid/content/Context;");
  ASSERT_TRUE(getContext);
  JNIEnv* environment = getContext->environment();
  auto context = getContext->callObject();
  ASSERT_TRUE(context);
  // The class is taken from the object itself, so the methods are looked up on whatever the
  // activity really returned.
  engine::jni::LocalReference<jclass> contextClass(environment, environment->GetObjectClass(context.get()));
  jmethodID getFilesDir = environment->GetMethodID(contextClass.get(), "getFilesDir", "()Ljava/io/File;");
  ASSERT_NE(getFilesDir, nullptr);
  engine::jni::LocalReference<jobject> folder(environment, environment->CallObjectMethod(context.get(), getFilesDir));
  ASSERT_FALSE(environment->ExceptionCheck());
  engine::jni::LocalReference<jclass> fileClass(environment, environment->GetObjectClass(folder.get()));
  jmethodID getPath = environment->GetMethodID(fileClass.get(), "getPath", "()Ljava/lang/String;");
  engine::jni::LocalReference<jstring> path(environment,
                                            static_cast<jstring>(environment->CallObjectMethod(folder.get(), getPath)));
  ASSERT_FALSE(environment->ExceptionCheck());
  EXPECT_EQ(engine::jni::toNativeString(environment, path.get()), directory.path());
}

TEST_F(ActivityTest, WithoutADataDirectoryNothingIsWrittenAndNothingFails) {
  // Emptied after the machine has started, so the calls below must notice the change themselves.
  setJavaProperty("cleavix.dataDir", "");
  LocalNotification::notificate("text", 10, 1);
  GoogleAnalyticsTracker::sendScreen("ChooseStageScene");
  testing::internal::CaptureStdout();
  LocalNotification::cancel(1);
  // Ends the capture and drops the text; only the missing files matter here.
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_empty(directory.path()));
}

}  // namespace
