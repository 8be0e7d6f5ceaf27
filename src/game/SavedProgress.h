#pragma once
#include "nrbf/SaveRecords.h"

/// A new progress record for a checkpoint or portal save that keeps what the player has earned:
/// the unlocked and selected characters and the money of the stored record, and its play time
/// with the time played since. Saving a bare new record would throw away every purchase.
GameData NewRecordKeepingProgress();
