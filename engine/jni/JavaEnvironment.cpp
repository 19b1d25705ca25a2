/*
 * Keeps the process-wide machine pointer and gives each thread its own JNI environment from it. A
 * thread unknown to the machine is attached on first request, and a thread-local holder detaches
 * it when it ends. Exceptions are cleared here too, with their text fetched through the same JNI
 * interface.
 */
#include "engine/jni/JavaEnvironment.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"
#include "engine/jni/JavaStrings.h"
#include "engine/jni/LocalReference.h"

namespace engine::jni {
namespace {

std::atomic<JavaVM*> processMachine{nullptr};

// Detaches a thread that currentJavaEnvironment attached, when the thread
// ends; a thread that was attached already (the one that created the machine)
// is left alone.
struct ThreadAttachment {
  JavaVM* machine = nullptr;
  ~ThreadAttachment() {
    if (machine) machine->DetachCurrentThread();
  }
};
thread_local ThreadAttachment threadAttachment;

// Needs the exception to be cleared already, since it makes JNI calls itself. A failure on the way
// is cleared as well and gives a placeholder text, so nothing is left pending.
std::string describeThrowable(JNIEnv* environment, jthrowable throwable) {
  LocalReference<jclass> throwableClass(environment, environment->FindClass("java/lang/Throwable"));
  if (!throwableClass) {
    environment->ExceptionClear();
    return "(unknown)";
  }
  jmethodID toString = environment->GetMethodID(throwableClass.get(), "toString", "()Ljava/lang/String;");
  if (!toString) {
    environment->ExceptionClear();
    return "(unknown)";
  }
  LocalReference<jstring> text(environment,
                               static_cast<jstring>(environment->CallObjectMethod(throwable, toString)));
  if (environment->ExceptionCheck()) {
    environment->ExceptionClear();
    return "(an exception whose description failed)";
  }
  return toNativeString(environment, text.get());
}

}  // namespace

void adoptJavaVirtualMachine(JavaVM* machine) { processMachine.store(machine); }

JavaVM* javaVirtualMachine() { return processMachine.load(); }

JNIEnv* currentJavaEnvironment() {
  JavaVM* machine = processMachine.load();
  if (!machine) return nullptr;
  void* environment = nullptr;
  const jint state = machine->GetEnv(&environment, JNI_VERSION_1_6);
  if (state == JNI_OK) return static_cast<JNIEnv*>(environment);
  // Only a detached thread is worth attaching; another result, such as an unsupported version,
  // ends in null.
  if (state != JNI_EDETACHED) return nullptr;
  JavaVMAttachArgs arguments{JNI_VERSION_1_6, const_cast<char*>("engine thread"), nullptr};
  // A daemon thread does not hold up the machine's shutdown.
  if (machine->AttachCurrentThreadAsDaemon(&environment, &arguments) != JNI_OK) return nullptr;
  // Set only after a successful attach, which is what makes the holder's destructor detach this
  // thread and no other.
  threadAttachment.machine = machine;
  return static_cast<JNIEnv*>(environment);
}

bool clearPendingException(JNIEnv* environment, std::string_view context) {
  if (!environment || !environment->ExceptionCheck()) return false;
  LocalReference<jthrowable> throwable(environment, environment->ExceptionOccurred());
  // Must come before the description is built: FindClass and method calls are not allowed while an
  // exception is pending. The local reference keeps the throwable usable after the clear.
  environment->ExceptionClear();
  if (!context.empty()) {
    const std::string description = describeThrowable(environment, throwable.get());
    logLine("java: %.*s threw %s", static_cast<int>(context.size()), context.data(), description.c_str());
  }
  return true;
}

}  // namespace engine::jni
