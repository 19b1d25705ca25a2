#include "engine/jni/JavaVirtualMachine.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/jni/JavaEnvironment.h"

namespace {
// The leak checker stops every thread to scan memory, and the machine's own
// signal handling answers with a crash of the checker ("Tracer caught signal
// 11"). So a process that tried to start the machine skips the check at
// exit; every other process, and so every test that starts no machine, keeps
// it. This is the one place where the sanitized tests decide that.
std::atomic<bool> machineAsked{false};
}  // namespace

extern "C" int __lsan_is_turned_off();
extern "C" int __lsan_is_turned_off() { return machineAsked.load() ? 1 : 0; }

namespace engine::jni {
namespace {

using CreateMachine = jint (*)(JavaVM**, void**, void*);

std::mutex messageMutex;
std::string pendingMessage;
void (*messageSink)(std::string_view) = nullptr;

void deliverMessageLine(std::string_view line) {
  if (messageSink) messageSink(line);
  else logLine("java: %.*s", static_cast<int>(line.size()), line.data());
}

// The machine prints in fragments; hand on whole lines.
jint JNICALL collectMachineMessage(FILE*, const char* format, va_list arguments) {
  char buffer[2048];
  const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  if (length < 0) return length;
  std::lock_guard lock(messageMutex);
  pendingMessage.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 1));
  for (std::size_t end; (end = pendingMessage.find('\n')) != std::string::npos;) {
    deliverMessageLine(std::string_view(pendingMessage).substr(0, end));
    pendingMessage.erase(0, end + 1);
  }
  return length;
}

bool fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

const char* describeCreateResult(jint result) {
  switch (result) {
    case JNI_EDETACHED: return "thread detached from the machine";
    case JNI_EVERSION: return "JNI version not supported";
    case JNI_ENOMEM: return "not enough memory";
    case JNI_EEXIST: return "a machine already exists in this process";
    case JNI_EINVAL: return "invalid arguments";
    default: return "the machine did not start (see its messages)";
  }
}

bool checkOptions(const JavaStartOptions& options, std::string* error) {
  for (const auto& entry : options.classPath) {
    if (entry.empty() || entry.find(':') != std::string::npos)
      return fail(error, "class path entry \"" + entry + "\" is empty or holds ':'");
  }
  for (const auto& [name, value] : options.systemProperties) {
    if (name.empty() || name.find('=') != std::string::npos)
      return fail(error, "system property name \"" + name + "\" is empty or holds '='");
  }
  return true;
}

}  // namespace

bool startJavaVirtualMachine(const JavaStartOptions& options, std::string* error) {
  if (!checkOptions(options, error)) return false;
  if (javaVirtualMachine()) return fail(error, "a Java virtual machine already runs in this process");

  const std::string library = options.libraryPath.empty() ? ENGINE_JVM_LIBRARY : options.libraryPath;
  // Never closed: the machine cannot be unloaded.
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return fail(error, "cannot load " + library + ": " + dlerror());
  auto create = reinterpret_cast<CreateMachine>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!create) return fail(error, library + " has no JNI_CreateJavaVM");

  std::vector<std::string> texts;
  std::string classPath = "-Djava.class.path=";
  for (std::size_t i = 0; i < options.classPath.size(); ++i) classPath += (i ? ":" : "") + options.classPath[i];
  texts.push_back(classPath);
  for (const auto& [name, value] : options.systemProperties) texts.push_back("-D" + name + "=" + value);
  // The host keeps its own handling of SIGINT and SIGTERM.
  texts.push_back("-Xrs");
  texts.push_back("-Djava.awt.headless=true");
  texts.insert(texts.end(), options.machineOptions.begin(), options.machineOptions.end());

  messageSink = options.messageSink;
  // First, so that complaints about the options after it reach the sink too.
  std::vector<JavaVMOption> machineOptions{
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&collectMachineMessage)}};
  for (auto& text : texts) machineOptions.push_back({text.data(), nullptr});

  JavaVMInitArgs arguments{};
  arguments.version = JNI_VERSION_1_8;
  arguments.nOptions = static_cast<jint>(machineOptions.size());
  arguments.options = machineOptions.data();
  arguments.ignoreUnrecognized = JNI_FALSE;

  JavaVM* machine = nullptr;
  void* environment = nullptr;
  machineAsked.store(true);
  const jint result = create(&machine, &environment, &arguments);
  if (result != JNI_OK) return fail(error, std::string("JNI_CreateJavaVM failed: ") + describeCreateResult(result));
  adoptJavaVirtualMachine(machine);
  return true;
}

}  // namespace engine::jni
