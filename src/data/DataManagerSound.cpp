#include "data/DataManager.h"

// Part 8.1's SoundManager (src/ui/SoundManager.h) holds the two switches.
// Until it is part of the build, the values read from "gamesetting" stop
// here; the call goes in this one place.
void DataManager::applySoundSwitches(bool, bool) {}
