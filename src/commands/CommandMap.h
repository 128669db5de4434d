#pragma once

#include <functional>
#include <unordered_map>

// What one target of the command route does with a command: its handler and the optional
// rules that decide whether it is enabled and whether it shows a check mark. Rules run often
// (whenever a menu opens and on every idle refresh), so they must stay cheap.
struct CommandEntry {
    std::function<void()> run;
    std::function<bool()> enabled; // empty: always enabled
    std::function<bool()> checked; // empty: never checked
};

class CommandMap {
public:
    CommandMap& on(int id, std::function<void()> run, std::function<bool()> enabled = {},
                   std::function<bool()> checked = {});
    // A rule for a command whose handler is the platform's (the rule alone maps it).
    const CommandEntry* find(int id) const;
    bool contains(int id) const { return find(id) != nullptr; }

private:
    std::unordered_map<int, CommandEntry> m_entries;
};

// One stop on the route a command takes: view, document, child frame, main frame, application.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual const CommandMap& commandMap() const = 0;
    // Called once for each command or refresh pass that the route takes through this target,
    // before any handler or rule runs.
    virtual void commandRouted() {}
};
