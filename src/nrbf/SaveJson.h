#pragma once

// The JSON form of a save record, as the save tool shows and takes it:
//   {"currentScene": "Level3", "playerLastPosition": [1.5, -2, 0] or null,
//    "charactersUnlocked": [1, 4], "characterSelected": 4, "timePlaying": 0,
//    "playerMoney": 120, "deaths": 7}
//   {"finalBossId": "Dracula", "dead": true}
// Enumerations appear by name, or as their number when the value has no name.
// Floats read back bit for bit; NaN and the infinities, which JSON lacks, are
// the strings "NaN", "Infinity" and "-Infinity".

#include <nlohmann/json.hpp>

#include "nrbf/Result.h"
#include "nrbf/SaveCodec.h"

namespace save {

nlohmann::ordered_json ToJson(const Record& record);

/// A record from its JSON form. The keys decide the kind: finalBossId or dead
/// make a boss record, any other known key a progress record. Missing keys keep
/// a new record's values; the list is built by adding each element in turn, as
/// the game would. Unknown keys and values of the wrong type are errors naming the key.
nrbf::Result<Record> FromJson(const nlohmann::json& json);

}  // namespace save
