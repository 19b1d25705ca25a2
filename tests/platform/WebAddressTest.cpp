/*
 * Checks isOpenableWebAddress on its own, without a Java machine, against a table of addresses
 * paired with the expected answer.
 */
#include <gtest/gtest.h>

#include "platform/WebAddress.h"

namespace {

struct AddressCase {
  const char* address;
  bool openable;
};

class WebAddressCheck : public testing::TestWithParam<AddressCase> {};

// The address is added to the failure message, since the parameter's index alone wouldn't tell
// which row failed.
TEST_P(WebAddressCheck, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreOpenable) {
  EXPECT_EQ(isOpenableWebAddress(GetParam().address), GetParam().openable) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressCheck,
    testing::Values(AddressCase{"https://example.test", true}, AddressCase{"http://example.test/a/b?c=d#e", true},
                    AddressCase{"HtTpS://Example.Test/", true}, AddressCase{"https://user@example.test:8443/", true},
                    AddressCase{"http://[::1]:8080/", true}, AddressCase{"https://example.test?x", true},
                    AddressCase{"intent://scan/#Intent;scheme=zxing;end", false},
                    AddressCase{"file:///etc/passwd", false}, AddressCase{"javascript:alert(1)", false},
                    AddressCase{"JAVASCRIPT://%0aalert(1)", false}, AddressCase{"data:text/html,hi", false},
                    AddressCase{"market://details?id=x", false}, AddressCase{"//example.test/", false},
                    AddressCase{"/relative", false}, AddressCase{"https:example.test", false},
                    AddressCase{"https://", false}, AddressCase{"https:///path", false},
                    AddressCase{"https://?q", false}, AddressCase{"https://user@", false},
                    AddressCase{"https://:443/", false}, AddressCase{"https://exa mple.test", false},
                    AddressCase{"https://example.test/\t", false}, AddressCase{"https://example.test/\x7f", false},
                    AddressCase{"", false}, AddressCase{"http", false}));

}  // namespace
