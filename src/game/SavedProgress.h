#pragma once
#include "nrbf/SaveRecords.h"

/// A new progress record for a checkpoint or portal save that keeps what the player has earned:
/// the unlocked and selected characters and the money of the stored record, and its play time
/// with the time played since. Saving a bare new record would throw away every purchase.
GameData NewRecordKeepingProgress();

/// The stored record with the money changed to `money` and the play time brought up to date, for
/// a save in a special level: the campaign's level and position stay as they are. A fresh record
/// when there is none, so the money is kept either way.
GameData StoredRecordWithMoney(int money);
