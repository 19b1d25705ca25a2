# The key of the encrypted database. It must stay the same for the
# lifetime of an installation, or the player's data becomes unreadable.
cleavix_setting(DATABASE_KEY "plumkadi" "Key of the encrypted game database (8 ASCII characters); never logged")
