#pragma once

#include <QString>
#include <span>

// One command of the vocabulary: its number, its status-bar prompt and its tool tip.
struct CommandInfo {
    int id;
    const char* promptAndTip; // "prompt\ntool tip", either part may be empty
};

namespace CommandTable {
std::span<const CommandInfo> all();
const CommandInfo* find(int id);
QString prompt(int id);
QString toolTip(int id);

inline constexpr const char* kIdlePrompt = "For Help, press F1";
inline constexpr const char* kContextHelpPrompt = "Select an object on which to get Help";
} // namespace CommandTable
