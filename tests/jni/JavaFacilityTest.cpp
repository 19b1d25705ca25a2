/*
 * Calls static Java methods from native code on a real virtual machine and checks what comes back:
 * found or missing methods, converted results, cleared exceptions and released local references.
 * One machine is started before the tests and shared by them. A typical test finds a method by
 * class path, name and signature, builds its string arguments with the environment that the found
 * method carries, calls it and compares the native value. Warnings of the machine gather in a
 * shared record, which the fixture empties before its tests and requires to be empty after them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "JavaTestMachine.h"
#include "engine/core/Log.h"
#include "engine/jni/JavaEnvironment.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/StaticMethod.h"

using engine::jni::currentJavaEnvironment;
using engine::jni::LocalReference;
using engine::jni::StaticMethod;
using engine::jni::toJavaString;

namespace {

// Starts the machine once, ahead of the first test, because a process can hold only one. There is
// no matching teardown, so the machine stays up until the process ends.
class JavaMachineEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    engine::jni::JavaStartOptions options;
    // The value goes beyond ASCII, so a string conversion that only handles plain letters fails
    // the tests that read it back.
    options.systemProperties = {{"facility.test", "ステージ 1"}};
    startJavaTestMachine(options);
  }
};
// The initializer registers the environment before main runs the tests. GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto* const machine = testing::AddGlobalTestEnvironment(new JavaMachineEnvironment);

constexpr const char* kGetProperty = "(Ljava/lang/String;)Ljava/lang/String;";

class JavaFacility : public testing::Test {
 protected:
  // The record outlives a single test; without this, warnings provoked by an earlier test would
  // fail the next one.
  void SetUp() override { clearJavaMachineMessages(); }
  void TearDown() override {
    EXPECT_FALSE(currentJavaEnvironment()->ExceptionCheck()) << "a Java exception was left pending";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(jniUseWarnings().empty()) << jniUseWarnings().front();
  }
};

struct LookupCase {
  const char* classPath;
  const char* name;
  const char* signature;
  bool found;
};

class StaticMethodLookup : public JavaFacility, public testing::WithParamInterface<LookupCase> {};

TEST_P(StaticMethodLookup, FindsOnlyAStaticMethodOfThatSignatureAndLeavesNoExceptionPending) {
  const LookupCase& lookup = GetParam();
  const auto method = StaticMethod::find(lookup.classPath, lookup.name, lookup.signature);
  EXPECT_EQ(method.has_value(), lookup.found);
  // A failed JNI lookup raises a Java error such as NoSuchMethodError, so the misses must clear it
  // and not just return nothing.
  EXPECT_FALSE(currentJavaEnvironment()->ExceptionCheck());
}

// Only the first row is a hit. The dotted class name misses because JNI expects slashes, and an
// empty or null class path must give no method instead of a crash.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticMethodLookup,
    testing::Values(LookupCase{"java/lang/System", "getProperty", kGetProperty, true},
                    LookupCase{"java/lang/NoSuchClassHere", "getProperty", kGetProperty, false},
                    LookupCase{"java/lang/System", "noSuchMethod", "()V", false},
                    LookupCase{"java/lang/System", "getProperty", "(I)Ljava/lang/String;", false},
                    LookupCase{"java/lang/String", "length", "()I", false},  // an instance method
                    LookupCase{"java.lang.System", "getProperty", kGetProperty, false},
                    LookupCase{"", "getProperty", kGetProperty, false},
                    LookupCase{nullptr, "getProperty", kGetProperty, false}));

TEST_F(JavaFacility, StringResultsCrossInBothDirections) {
  auto method = StaticMethod::find("java/lang/System", "getProperty", kGetProperty);
  ASSERT_TRUE(method);
  EXPECT_EQ(method->callString(toJavaString(method->environment(), "facility.test")), "ステージ 1");
  // Java returns null for a property that was not set, so the caller cannot tell it from one set
  // to empty text.
  EXPECT_EQ(method->callString(toJavaString(method->environment(), "facility.absent")), "") << "null reads as empty";
}

TEST_F(JavaFacility, BooleanResultIsTrueOnlyForJavaTrue) {
  auto parse = StaticMethod::find("java/lang/Boolean", "parseBoolean", "(Ljava/lang/String;)Z");
  ASSERT_TRUE(parse);
  EXPECT_TRUE(parse->callBoolean(toJavaString(parse->environment(), "true")));
  EXPECT_FALSE(parse->callBoolean(toJavaString(parse->environment(), "false")));
}

TEST_F(JavaFacility, AnExceptionThrownByTheCallIsClearedLoggedAndGivesTheNeutralValue) {
  auto parse = StaticMethod::find("java/lang/Integer", "parseInt", "(Ljava/lang/String;)I");
  ASSERT_TRUE(parse);
  EXPECT_EQ(parse->callInt(toJavaString(parse->environment(), "41")), 41);
  engine::LogCapture log;
  // The neutral 0 equals the result of parsing "0", so the log line checked below is what tells a
  // failure from a real zero.
  EXPECT_EQ(parse->callInt(toJavaString(parse->environment(), "forty-one")), 0);
  EXPECT_FALSE(parse->environment()->ExceptionCheck());
  EXPECT_TRUE(log.contains("java/lang/Integer.parseInt threw java.lang.NumberFormatException")) << log.lines().size();
}

TEST_F(JavaFacility, VoidAndObjectCallsPassTheirArguments) {
  auto setProperty = StaticMethod::find("java/lang/System", "setProperty",
                                        "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
  ASSERT_TRUE(setProperty);
  JNIEnv* environment = setProperty->environment();
  setProperty->callObject(toJavaString(environment, "facility.set"), toJavaString(environment, "one"));
  auto getProperty = StaticMethod::find("java/lang/System", "getProperty", kGetProperty);
  EXPECT_EQ(getProperty->callString(toJavaString(environment, "facility.set")), "one");

  auto floatToString = StaticMethod::find("java/lang/Float", "toString", "(F)Ljava/lang/String;");
  ASSERT_TRUE(floatToString);
  // 1040.5 has an exact binary form, so the text shows no rounding.
  EXPECT_EQ(floatToString->callString(1040.5f), "1040.5");
  auto longToString = StaticMethod::find("java/lang/Long", "toString", "(J)Ljava/lang/String;");
  // The cast comes before the shift because an int cannot be shifted by 40. The value needs more
  // than 32 bits, so an argument cut to an int would print 0.
  EXPECT_EQ(longToString->callString(jlong{1} << 40), "1099511627776");
  auto booleanToString = StaticMethod::find("java/lang/Boolean", "toString", "(Z)Ljava/lang/String;");
  EXPECT_EQ(booleanToString->callString(true), "true");
  EXPECT_EQ(booleanToString->callString(false), "false");
}

TEST_F(JavaFacility, ANonStringObjectReadsAsEmptyText) {
  auto valueOf = StaticMethod::find("java/lang/Integer", "valueOf", "(I)Ljava/lang/Integer;");
  ASSERT_TRUE(valueOf);
  // The call succeeds and returns an Integer object, not a String; the expected text is empty, not
  // "7".
  EXPECT_EQ(valueOf->callString(jint{7}), "");
}

TEST_F(JavaFacility, RepeatedCallsLeaveNoLocalReferencesBehind) {
  for (int i = 0; i < 300; ++i) {
    auto method = StaticMethod::find("java/lang/System", "getProperty", kGetProperty);
    ASSERT_TRUE(method);
    ASSERT_EQ(method->callString(toJavaString(method->environment(), "facility.test")), "ステージ 1");
    // The class exists and only the method is missing, so a class reference taken on the way must
    // be released on this path too.
    auto missing = StaticMethod::find("java/lang/System", "noSuchMethod", "()V");
    ASSERT_FALSE(missing);
  }
  // TearDown checks the machine's reports.
}

// Uses no fixture, since its teardown would fail on the very warnings provoked here.
TEST(JavaFacilityLeakCheck, TheMachineReportsLeakedLocalReferences) {
  // Shows that the check of the other tests can fail: references that are
  // never deleted are reported by -Xcheck:jni.
  clearJavaMachineMessages();
  JNIEnv* environment = currentJavaEnvironment();
  // The frame asks for 16 references and the loop makes 200, which exceeds it. Popping the frame
  // later frees them all.
  ASSERT_EQ(environment->PushLocalFrame(16), JNI_OK);
  for (int i = 0; i < 200; ++i) environment->NewStringUTF("leaked");
  environment->FindClass("java/lang/String");  // any JNI call runs the check
  environment->PopLocalFrame(nullptr);
  EXPECT_FALSE(jniUseWarnings().empty());
  clearJavaMachineMessages();
}

TEST_F(JavaFacility, LocalReferenceDeletesOnceAndMovesOwnership) {
  JNIEnv* environment = currentJavaEnvironment();
  LocalReference<jstring> first = toJavaString(environment, "moved");
  ASSERT_TRUE(first);
  LocalReference<jstring> second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(environment->GetObjectRefType(second.get()), JNILocalRefType);
  LocalReference<jstring> third = toJavaString(environment, "replaced");
  // The target already owns "replaced", so this covers assignment over a live reference, not just
  // into an empty one.
  third = std::move(second);
  EXPECT_EQ(engine::jni::toNativeString(environment, third.get()), "moved");
  third.reset();
  EXPECT_FALSE(third);
}

TEST_F(JavaFacility, AnotherThreadIsAttachedOnFirstUse) {
  JNIEnv* mainEnvironment = currentJavaEnvironment();
  JNIEnv* threadEnvironment = nullptr;
  std::string answer;
  std::thread worker([&] {
    // A JNIEnv belongs to one thread, so the worker must get its own and cannot borrow the main
    // thread's.
    threadEnvironment = currentJavaEnvironment();
    auto method = StaticMethod::find("java/lang/System", "getProperty", kGetProperty);
    if (method) answer = method->callString(toJavaString(method->environment(), "facility.test"));
  });
  // The join must come before the reads below, as the worker writes these variables without a
  // lock.
  worker.join();
  EXPECT_NE(threadEnvironment, nullptr);
  EXPECT_NE(threadEnvironment, mainEnvironment);
  EXPECT_EQ(answer, "ステージ 1");
}

TEST(JavaStart, ASecondMachineIsRefused) {
  std::string error;
  EXPECT_FALSE(engine::jni::startJavaVirtualMachine({}, &error));
  EXPECT_EQ(error, "a Java virtual machine already runs in this process");
}

TEST(JavaStart, MalformedOptionsAreRefusedBeforeAnythingStarts) {
  struct Case {
    engine::jni::JavaStartOptions options;
    const char* error;
  };
  // An entry "a.jar:b.jar" would split into two paths, and the name "a=b" with value "c" would
  // read as name "a" with value "b=c". A machine already runs here, so getting these messages
  // shows that options are checked first.
  const Case cases[] = {
      {{.classPath = {"a.jar:b.jar"}}, "class path entry \"a.jar:b.jar\" is empty or holds ':'"},
      {{.classPath = {""}}, "class path entry \"\" is empty or holds ':'"},
      {{.systemProperties = {{"a=b", "c"}}}, "system property name \"a=b\" is empty or holds '='"},
      {{.systemProperties = {{"", "c"}}}, "system property name \"\" is empty or holds '='"},
  };
  for (const auto& test : cases) {
    std::string error;
    EXPECT_FALSE(engine::jni::startJavaVirtualMachine(test.options, &error));
    EXPECT_EQ(error, test.error);
  }
}

}  // namespace

namespace {

TEST_F(JavaFacility, AnExceptionLeftPendingByOtherCodeIsClearedBeforeALookup) {
  JNIEnv* environment = currentJavaEnvironment();
  environment->FindClass("java/lang/NoSuchClassHere");  // leaves NoClassDefFoundError pending
  ASSERT_TRUE(environment->ExceptionCheck());
  // Capture starts after the failed FindClass, so the logged error must come from the lookup that
  // clears it.
  engine::LogCapture log;
  auto method = StaticMethod::find("java/lang/System", "getProperty", kGetProperty);
  ASSERT_TRUE(method);
  EXPECT_EQ(method->callString(toJavaString(environment, "facility.test")), "ステージ 1");
  EXPECT_TRUE(log.contains("NoClassDefFoundError"));
}

}  // namespace
