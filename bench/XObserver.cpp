// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "XObserver.h"

#include "BenchSupport.h"

#include <xcb/damage.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>

namespace bench {

// Follows new top-level windows over an X connection until one has been painted. connect must
// succeed first; it asks the root window for events about its children. drain then passes each
// event to handle, which attaches a damage object at creation, notes the mapping and adds up
// damage until painted is set. reset clears this state between runs.
bool XObserver::connect(const std::string &display)
{
    m_conn = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_conn))
        return false;
    fcntl(xcb_get_file_descriptor(m_conn), F_SETFD, FD_CLOEXEC);
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(m_conn, &xcb_damage_id);
    if (!ext || !ext->present)
        return false;
    m_damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
    // A DAMAGE client must negotiate the version before its other requests; the contents of the
    // reply are not needed.
    xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
        m_conn, xcb_damage_query_version(m_conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
    std::free(version);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_conn);
    return true;
}

XObserver::~XObserver()
{
    if (m_conn)
        xcb_disconnect(m_conn);
}

void XObserver::reset()
{
    for (auto &[window, w] : m_windows)
        xcb_damage_destroy(m_conn, w.damage);
    xcb_flush(m_conn);
    // Events already queued are handled while the map still holds their windows. painted and
    // damageEvents are zeroed only afterwards, so these leftovers do not count for the next run.
    drain(0);
    m_windows.clear();
    painted = 0;
    damageEvents = 0;
}

void XObserver::drain(int timeoutMs, bool untilPainted)
{
    const auto start = Clock::now();
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_conn)) {
            handle(event);
            std::free(event);
            if (untilPainted && painted)
                return;
        }
        const double left = timeoutMs - msSince(start);
        if (left <= 0 || xcb_connection_has_error(m_conn))
            return;
        pollfd p{xcb_get_file_descriptor(m_conn), POLLIN, 0};
        // Rounded up: 0.4 ms left would otherwise become a zero timeout, and the loop would spin
        // until the time is up.
        poll(&p, 1, int(std::ceil(left)));
    }
}

void XObserver::handle(xcb_generic_event_t *event)
{
    // The top bit only marks an event sent by another client, so it is masked off before comparing
    // types.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (e->parent != m_root || m_windows.contains(e->window))
            return;
        Window w;
        w.damage = xcb_generate_id(m_conn);
        xcb_damage_create(m_conn, w.damage, e->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(m_conn);
        m_windows[e->window] = w;
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
        if (auto it = m_windows.find(e->window); it != m_windows.end())
            it->second.mapped = true;
    } else if (type == m_damageEvent) {
        const auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        auto it = m_windows.find(e->drawable);
        if (it == m_windows.end() || !it->second.mapped)
            return;
        ++damageEvents;
        Window &w = it->second;

        w.area = (long long)e->geometry.width * e->geometry.height;
        // For a 400x300 window the area is 120000; two damage events of 400x150 add 60000 each,
        // and the second makes it the painted window.
        w.damagedArea += (long long)e->area.width * e->area.height;
        if (!painted && w.area > 0 && w.damagedArea >= w.area)
            painted = e->drawable;
    }
}

} // namespace bench
