# The master-data server and the app's product page. The desktop host
# serves the built master data itself unless --master-url is given.
# A build folder configured when plain http was the default moves to https.
if(MASTER_DATA_BASE_URL STREQUAL "http://master.cleavix.invalid")
  unset(MASTER_DATA_BASE_URL CACHE)
endif()
cleavix_setting(MASTER_DATA_BASE_URL "https://master.cleavix.invalid" "base URL of the master-data server; the documents are under /json/")
# The documents decide the whole game, so they come over https with the
# server's certificate checked; plain http only from the hosts listed here
# (the desktop host's own server is on the loopback interface).
cleavix_setting(MASTER_DATA_CA_FILE "" "PEM file of the authorities the master-data server's certificate must chain to; empty: the system's")
cleavix_setting(MASTER_DATA_PLAIN_HTTP_HOSTS "127.0.0.1;localhost" "hosts (;-separated) the master data may come from over plain http")
cleavix_setting(PRODUCT_PAGE_URL "https://play.google.com/store/apps/details?id=jp.co.brenvik.cleavix" "the app's product page (forced update, review buttons)")
