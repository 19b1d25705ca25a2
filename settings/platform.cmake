# Advertising and install-tracking credentials of the deployment. The nend
# API keys are 40 lowercase hexadecimal digits and the spot IDs 6 decimal
# digits, each placement its own; the AMoAd keys are 16 capital letters and
# digits (only the second is used on this platform).
cleavix_setting(NEND_BANNER_API_KEY "79538ab482c276527d9cd4e2926ee533a1471e84" "nend API key of the bottom banner")
cleavix_setting(NEND_BANNER_SPOT_ID "410159" "nend spot ID of the bottom banner")
cleavix_setting(NEND_RESULT_ICON_API_KEY "10608c5efe4f5f91d23318a15f487945fe1f7892" "nend API key of the result screen's icon row")
cleavix_setting(NEND_RESULT_ICON_SPOT_ID "887380" "nend spot ID of the result screen's icon row")
cleavix_setting(NEND_STAGE_ICON_API_KEY "cf9d5361901d7acfe28b987b7dbf1a7ce2125991" "nend API key of the stage-select icon row")
cleavix_setting(NEND_STAGE_ICON_SPOT_ID "153209" "nend spot ID of the stage-select icon row")
cleavix_setting(NEND_INTERSTITIAL_API_KEY "f169645fc710f8ae39f619bd0b998c96678f09b4" "nend API key of the general interstitial")
cleavix_setting(NEND_INTERSTITIAL_SPOT_ID "170386" "nend spot ID of the general interstitial")
cleavix_setting(NEND_START_INTERSTITIAL_API_KEY "d0236add88ad6bbe7891aa577aba060a6d2307e0" "nend API key of the title's start interstitial")
cleavix_setting(NEND_START_INTERSTITIAL_SPOT_ID "655754" "nend spot ID of the title's start interstitial")
cleavix_setting(NEND_FAIL_RESULT_INTERSTITIAL_API_KEY "69704374e9fe1d8b327e13c6e053d9836f5ae483" "nend API key of the failed-stage interstitial")
cleavix_setting(NEND_FAIL_RESULT_INTERSTITIAL_SPOT_ID "236765" "nend spot ID of the failed-stage interstitial")
cleavix_setting(NEND_MENU_INTERSTITIAL_API_KEY "49424e2248375e880751586533c098d623eb4eb5" "nend API key of the pause menu's interstitial")
cleavix_setting(NEND_MENU_INTERSTITIAL_SPOT_ID "999025" "nend spot ID of the pause menu's interstitial")
cleavix_setting(AMOAD_FIRST_KEY "J2ECKJY29AFDHOMT" "first AMoAd key of the promotion wall (not used on this platform)")
cleavix_setting(AMOAD_SECOND_KEY "NR92N6048A7LRBJ1" "second AMoAd key of the promotion wall")
cleavix_setting(FOX_CONVERSION_URL
  "http://conversion.tracking.invalid/ad/p/r?_site=2841&_article=117304&_link=593812&_image=40917"
  "install-tracking conversion URL: the tracking service's host, path /ad/p/r, the account's four identifiers")
