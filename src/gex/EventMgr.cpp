/*
 * Delivers events synchronously from a table that maps each id to a list of listeners. Adding
 * creates the list on demand and removing erases it once it is empty, so an entry in the table
 * means there is someone to call. Posting walks a copy but consults the live table before each
 * call, which lets handlers change the table.
 */
#include "gex/EventMgr.h"

#include <algorithm>

namespace gex {

EventMgr* EventMgr::s_shared = nullptr;

EventMgr::EventMgr() : _alive(std::make_shared<bool>(true)) {}

EventMgr::~EventMgr() {
    *_alive = false;
}

EventMgr* EventMgr::sharedEventMgr() {
    if (!s_shared) s_shared = new EventMgr();
    return s_shared;
}

void EventMgr::purgeEventMgr() {
    delete s_shared;
    s_shared = nullptr;
}

void EventMgr::addEvent(int id, eng::Ref* target, EventHandler handler) {
    auto it = _table.find(id);
    if (it == _table.end()) {
        it = _table.emplace(id, std::vector<EventInfo>()).first;
        // Lists are a handful of entries; four covers every screen's use.
        it->second.reserve(4);
    }
    it->second.push_back(EventInfo{target, handler});
}

void EventMgr::removeEvent(int id, eng::Ref* target, EventHandler handler) {
    auto it = _table.find(id);
    if (it == _table.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), EventInfo{target, handler});
    if (pos == list.end()) return;
    list.erase(pos);
    // Must stay last, since erasing the entry destroys the vector that list refers to.
    if (list.empty()) _table.erase(it);
}

void EventMgr::postEvent(int id, eng::Ref* arg) {
    auto it = _table.find(id);
    if (it == _table.end()) return;

    // Handlers may change the table under us, so walk a copy taken now and
    // check every entry against the live list before calling it.
    const std::vector<EventInfo> snapshot = it->second;
    // This local share keeps the flag readable after a handler has deleted the manager and its
    // members.
    const std::shared_ptr<bool> alive = _alive;
    for (const EventInfo& info : snapshot) {
        auto live = _table.find(id);
        if (live == _table.end()) return;
        const auto& list = live->second;
        // Compares by value: if a pair was added twice and its first call removes one, the second
        // call still goes out.
        if (std::find(list.begin(), list.end(), info) == list.end()) continue;
        (info.target->*info.handler)(arg);
        // Has to come before the loop touches _table again.
        if (!*alive) return;
    }
}

std::vector<EventMgr::EventInfo> EventMgr::listeners(int id) const {
    auto it = _table.find(id);
    return it == _table.end() ? std::vector<EventInfo>() : it->second;
}

EventArg* EventArg::create(const std::string& name) {
    return eng::createAutoreleased<EventArg>(name);
}

Integer* Integer::create(int value) {
    return eng::createAutoreleased<Integer>(value);
}

}  // namespace gex
