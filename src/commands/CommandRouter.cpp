/*
 * Looks up a command along a route that is fetched anew for each command or pass. Every target is
 * told of the routing before any rule is evaluated, and the first one that maps the number decides
 * alone, even when its rule disables the command.
 */
#include "commands/CommandRouter.h"

#include <QMetaObject>

#include "commands/CommandMap.h"

CommandRouter::CommandRouter(Route route, QObject* parent)
    : QObject(parent), m_route(std::move(route)) {}

const CommandEntry* CommandRouter::entryOf(const std::vector<CommandTarget*>& route, int id) {
    for (CommandTarget* target : route) {
        if (const CommandEntry* entry = target->commandMap().find(id))
            return entry;
    }
    return nullptr;
}

CommandRouter::State CommandRouter::stateOf(const CommandEntry* entry) {
    if (!entry)
        return {};
    // A missing enabled rule counts as true, a missing checked rule as false.
    return State{true, !entry->enabled || entry->enabled(), entry->checked && entry->checked()};
}

bool CommandRouter::execute(int id) {
    const std::vector<CommandTarget*> route = m_route();
    for (CommandTarget* target : route)
        target->commandRouted();
    const CommandEntry* entry = entryOf(route, id);
    if (!entry || (entry->enabled && !entry->enabled()) || !entry->run)
        return false;
    // Copy the handler: it may close the window whose command map holds it.
    const std::function<void()> run = entry->run;
    try {
        run();
    } catch (...) {
        if (!m_onException)
            throw;
        m_onException(std::current_exception(), id);
    }
    // Reached after a handled exception too; the entry may be gone by now, so just the number is
    // used.
    emit commandExecuted(id);
    scheduleRefresh();
    return true;
}

CommandRouter::State CommandRouter::state(int id) {
    return Pass(*this).state(id);
}

CommandRouter::Pass::Pass(CommandRouter& router) : m_route(router.m_route()) {
    for (CommandTarget* target : m_route)
        target->commandRouted();
}

CommandRouter::State CommandRouter::Pass::state(int id) const {
    return stateOf(entryOf(m_route, id));
}

void CommandRouter::scheduleRefresh() {
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a request made by a receiver queues another refresh
            // instead of being lost.
            m_refreshPending = false;
            emit refreshRequested();
        },
        Qt::QueuedConnection);
}
