# The maker's web pages that the settings layer opens in the browser.
cleavix_setting(LICENSE_PAGE_URL "https://www.cleavix.invalid/license.html" "the licence page opened from the settings layer")
cleavix_setting(TERMS_PAGE_URL "https://www.cleavix.invalid/terms.html" "the terms-of-use and privacy policy page opened from the settings layer")
