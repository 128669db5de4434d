/*
 * Stores command entries by number; registering a number again replaces its entry, and calls can
 * be chained.
 */
#include "commands/CommandMap.h"

CommandMap& CommandMap::on(int id, std::function<void()> run, std::function<bool()> enabled,
                           std::function<bool()> checked) {
    m_entries[id] = CommandEntry{std::move(run), std::move(enabled), std::move(checked)};
    return *this;
}

const CommandEntry* CommandMap::find(int id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}
