#pragma once
// The save records' enumerations as reflected field types, so scenes and dumps name them.
#include "engine/core/Reflection.h"
#include "nrbf/SaveRecords.h"

#define RIFFRUN_SCENE_ENUM_ENTRY(name, value, level) {#name, value},
RIFFRUN_ENUM(SceneId, {RIFFRUN_SCENES(RIFFRUN_SCENE_ENUM_ENTRY)});
#undef RIFFRUN_SCENE_ENUM_ENTRY

#define RIFFRUN_BOSS_ENUM_ENTRY(name, value) {#name, value},
RIFFRUN_ENUM(FinalBossId, {RIFFRUN_FINAL_BOSSES(RIFFRUN_BOSS_ENUM_ENTRY)});
#undef RIFFRUN_BOSS_ENUM_ENTRY
