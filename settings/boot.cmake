# The master-data server and the app's product page. The desktop host
# serves the built master data itself unless --master-url is given.
cleavix_setting(MASTER_DATA_BASE_URL "http://master.cleavix.invalid" "base URL of the master-data server; the documents are under /json/")
cleavix_setting(PRODUCT_PAGE_URL "https://play.google.com/store/apps/details?id=jp.co.brenvik.cleavix" "the app's product page (forced update, review buttons)")
