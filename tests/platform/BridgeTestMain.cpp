// The bridge tests run against the real desktop activity.
#include "ActivityTestSupport.h"

namespace {
class ActivityMachine : public testing::Environment {
 public:
  void SetUp() override { startActivityMachine(CLEAVIX_ACTIVITY_JAR); }
};
const auto* const machine = testing::AddGlobalTestEnvironment(new ActivityMachine);
}  // namespace
