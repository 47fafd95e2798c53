/*
 * Works on the X server through Qt's own xcb connection to list, describe, embed, move, focus and
 * activate top-level windows of other clients. Each public function fetches the connection anew
 * and returns empty, false or 0 when the application has none. Replies are held in Reply so they
 * are freed on every return. Embed withdraws a window from the window manager, reparents it into a
 * host and records it in Embedded, where the ClickFocus filter gives it the focus when it is
 * clicked; Release takes it out of that set and hands it back to the root. Activate timestamps its
 * request with a time got from a second, private connection.
 */
#include "platform/win/detail/x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <thread>

namespace win::detail::x11 {
namespace {

// Null with no application, or when the application's native interface offers no X11 access.
xcb_connection_t* Connection() {
  if (!qApp) return nullptr;
  auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x ? x->connection() : nullptr;
}

// The first screen's root window; 0 when the setup lists no screens.
xcb_window_t Root(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : 0;
}

// xcb replies are malloc'd; the deleter frees them with std::free, and a null reply (a failed
// request) frees nothing.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// only_if_exists is 0, so an unknown name is created; a failed request yields XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &std::free);
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Reads at most 4096 32-bit units. An absent property gives an empty string; one of another type
// comes back with no bytes, so empty too.
std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 4096), nullptr),
                                    &std::free);
  if (!r || r->type == XCB_ATOM_NONE) return {};
  const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
  return std::string(v, static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

// Only 32-bit properties count; the value length is in bytes, so 16 bytes give four windows.
std::vector<xcb_window_t> Windows(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_WINDOW, 0, 4096), nullptr), &std::free);
  std::vector<xcb_window_t> out;
  if (!r || r->format != 32) return out;
  auto* v = static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
  out.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
  return out;
}

// WM_NORMAL_HINTS: flags, x, y, width, height, min w/h, max w/h, ... (32-bit fields).
constexpr uint32_t kMinSize = 1u << 4;
constexpr uint32_t kMaxSize = 1u << 5;

bool Maximisable(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                             nullptr),
      &std::free);
  // Hints that are absent or shorter than the nine fields up to the maximum size count as
  // maximisable.
  if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 9 * 4) return true;
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  const uint32_t flags = v[0];
  if (!(flags & kMaxSize) || !(flags & kMinSize)) return true;
  // Fields 5 and 6 are the minimum, 7 and 8 the maximum: min 400×300 with max 400×300 gives false,
  // max 800×600 gives true.
  return !(v[5] == v[7] && v[6] == v[8]);  // a fixed size cannot grow
}

// found is false when the property is absent, not 32-bit or shorter than one value; the result is
// then 0.
uint32_t Cardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, bool& found) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_CARDINAL, 0, 1), nullptr), &std::free);
  found = r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4;
  return found ? *static_cast<const uint32_t*>(xcb_get_property_value(r.get())) : 0;
}

// The windows we hold inside ours, and the filter that gives one the focus when it is clicked:
// a passive grab on it freezes the pointer at a press, we set the focus and let the press go on.
std::set<xcb_window_t>& Embedded() {
  static std::set<xcb_window_t> ids;
  return ids;
}

// Pointer-synchronous button grabs freeze the pointer at a press; the filter focuses the pressed
// embedded window, replays the press so its client still receives it, and returns true so Qt never
// sees the event.
class ClickFocus : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* e = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent with SendEvent and is masked off.
    if ((e->response_type & 0x7f) != XCB_BUTTON_PRESS) return false;
    auto* press = reinterpret_cast<xcb_button_press_event_t*>(e);
    xcb_connection_t* c = Connection();
    // For a grab the event window is the grabbing window, so only presses on windows in Embedded
    // are handled.
    if (!c || !Embedded().count(press->event)) return false;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, press->event, press->time);
    // Replaying ends the freeze the synchronous grab started; without it the pointer would stay
    // frozen.
    xcb_allow_events(c, XCB_ALLOW_REPLAY_POINTER, press->time);
    xcb_flush(c);
    return true;
  }
};

// Installed once and only after an application exists; a call before that does nothing and a later
// call installs it.
void InstallClickFocus() {
  static ClickFocus* filter = nullptr;
  if (filter || !QCoreApplication::instance()) return;
  filter = new ClickFocus;  // lives as long as the application
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

// 0 when the tree query fails, for example on a destroyed window.
xcb_window_t Parent(xcb_connection_t* c, xcb_window_t w) {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
  return tree ? tree->parent : 0;
}

}  // namespace

// False with no connection: only an existing connection in an error state counts as broken.
bool ConnectionBroken() {
  xcb_connection_t* c = Connection();
  return c && xcb_connection_has_error(c) != 0;
}

bool Available() { return Connection() != nullptr; }

// A manager owns the WM_S0 selection while it runs on screen 0; no owner, or a failed query, means
// none.
bool WindowManagerRunning() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t sel = Atom(c, "WM_S0");
  Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, sel), nullptr),
                                           &std::free);
  return r && r->owner != XCB_WINDOW_NONE;
}

// On any failure the result keeps id 0, which callers test to tell a window that does not exist.
ClientWindow Describe(unsigned long id) {
  ClientWindow out;
  xcb_connection_t* c = Connection();
  if (!c || !id) return out;
  const auto w = static_cast<xcb_window_t>(id);
  Reply<xcb_get_window_attributes_reply_t> attr(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
  Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
  if (!attr || !geo) return out;
  Reply<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, Root(c), 0, 0), nullptr), &std::free);
  out.id = id;
  out.viewable = attr->map_state == XCB_MAP_STATE_VIEWABLE;
  // The geometry's x and y are relative to the parent, which is a manager's frame for a managed
  // window, so the root translation is used when it succeeds.
  out.rect = QRect(at ? at->dst_x : geo->x, at ? at->dst_y : geo->y, geo->width, geo->height);
  out.title = Property(c, w, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
  if (out.title.empty()) out.title = Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
  out.maximisable = Maximisable(c, w);
  // Example: "xterm\0XTerm\0" yields the class "XTerm"; a value with no NUL leaves className
  // empty.
  const std::string cls = Property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);  // "instance\0class\0"
  if (const size_t z = cls.find('\0'); z != std::string::npos) {
    out.className = cls.substr(z + 1);
    if (!out.className.empty() && out.className.back() == '\0') out.className.pop_back();
  }
  return out;
}

std::vector<ClientWindow> ClientWindows() {
  std::vector<ClientWindow> out;
  xcb_connection_t* c = Connection();
  if (!c) return out;
  const xcb_window_t root = Root(c);
  // A window manager lists its clients bottom first; without one the root's children are them.
  std::vector<xcb_window_t> ids;
  // An empty list from the manager also falls back to the root's children.
  if (WindowManagerRunning()) ids = Windows(c, root, Atom(c, "_NET_CLIENT_LIST_STACKING"));
  if (ids.empty()) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (tree) {
      xcb_window_t* kids = xcb_query_tree_children(tree.get());
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr), &std::free);
        // Unmapped and override-redirect windows (pop-up menus, tooltips) are not clients.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect) ids.push_back(kids[i]);
      }
    }
  }
  // Walked backwards so the result lists the topmost window first; windows Describe cannot read
  // any longer are dropped.
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    ClientWindow w = Describe(*it);
    if (w.id) out.push_back(std::move(w));
  }
  return out;
}

}  // namespace win::detail::x11

namespace win::detail::x11 {

// 0 means no process could be found.
int ProcessOfWindow(unsigned long id) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return 0;
  const auto w = static_cast<xcb_window_t>(id);
  bool found = false;
  const uint32_t pid = Cardinal(c, w, Atom(c, "_NET_WM_PID"), found);
  if (found && pid > 0) return static_cast<int>(pid);
  // No _NET_WM_PID: ask the server which local process holds the connection that made it.
  xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  Reply<xcb_res_query_client_ids_reply_t> r(
      xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr), &std::free);
  if (!r) return 0;
  // The first value carrying a local client pid is the answer.
  for (auto it = xcb_res_query_client_ids_ids_iterator(r.get()); it.rem; xcb_res_client_id_value_next(&it)) {
    if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
    if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
    return static_cast<int>(*xcb_res_client_id_value_value(it.data));
  }
  return 0;
}

unsigned long RootWindow() {
  xcb_connection_t* c = Connection();
  return c ? Root(c) : 0;
}

// 0 when there is no connection, the id is 0 or the query fails.
unsigned long ParentOf(unsigned long id) {
  xcb_connection_t* c = Connection();
  return c && id ? Parent(c, static_cast<xcb_window_t>(id)) : 0;
}

// Returns false only before anything is changed: no connection, a zero id or host, or a window
// that does not exist.
bool Embed(unsigned long id, unsigned long host, int width, int height) {
  xcb_connection_t* c = Connection();
  if (!c || !id || !host) return false;
  const auto w = static_cast<xcb_window_t>(id);
  const xcb_window_t root = Root(c);
  const xcb_atom_t wmState = Atom(c, "WM_STATE");
  // A parent other than the root means a manager has reframed it; otherwise a nonzero WM_STATE
  // means it is still managed.
  auto managed = [&] {
    if (Parent(c, w) != root) return true;
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, wmState, wmState, 0, 1), nullptr), &std::free);
    return r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4 &&
           *static_cast<const uint32_t*>(xcb_get_property_value(r.get())) != 0;
  };
  if (!Describe(id).id) return false;
  if (WindowManagerRunning() && managed()) {
    // Withdraw it: unmap, and tell the manager with the synthetic UnmapNotify the conventions ask.
    xcb_unmap_window(c, w);
    xcb_unmap_notify_event_t ev{};
    ev.response_type = XCB_UNMAP_NOTIFY;
    ev.event = root;
    ev.window = w;
    ev.from_configure = 0;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
    // Polls every 10 ms for up to 1.5 s for the manager to let go, then goes on whether or not it
    // has.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (managed() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } else {
    xcb_unmap_window(c, w);
  }
  // In the save set, the window is reparented to the root and mapped again if this connection
  // dies, so its client's window survives.
  xcb_change_save_set(c, XCB_SET_MODE_INSERT, w);
  xcb_reparent_window(c, w, static_cast<xcb_window_t>(host), 0, 0);
  // Sizes are clamped to 1 because X rejects a zero width or height; the border goes to 0.
  const uint32_t geometry[] = {0, 0, static_cast<uint32_t>(std::max(1, width)),
                               static_cast<uint32_t>(std::max(1, height)), 0};
  xcb_configure_window(c, w,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT |
                           XCB_CONFIG_WINDOW_BORDER_WIDTH,
                       geometry);
  xcb_map_window(c, w);
  InstallClickFocus();
  // Any button with any modifiers, pointer-synchronous, so each press waits for ClickFocus to
  // release it.
  xcb_grab_button(c, 1, w, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                  XCB_BUTTON_INDEX_ANY, XCB_MOD_MASK_ANY);
  xcb_flush(c);
  // Recorded last; ClickFocus acts only on windows in this set, and IsEmbedded reads it.
  Embedded().insert(w);
  return true;
}

// x and y are relative to the window's parent, the host after Embed; sizes are clamped to 1.
void MoveResize(unsigned long id, int x, int y, int width, int height) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  const uint32_t geometry[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                               static_cast<uint32_t>(std::max(1, width)), static_cast<uint32_t>(std::max(1, height))};
  xcb_configure_window(c, static_cast<xcb_window_t>(id),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       geometry);
  xcb_flush(c);
}

// The window leaves Embedded first, even when there is no connection or it no longer exists.
void Release(unsigned long id, QPoint at, bool show) {
  xcb_connection_t* c = Connection();
  const auto w = static_cast<xcb_window_t>(id);
  Embedded().erase(w);
  if (!c || !id || !Describe(id).id) return;
  xcb_ungrab_button(c, XCB_BUTTON_INDEX_ANY, w, XCB_MOD_MASK_ANY);
  xcb_unmap_window(c, w);
  // Unmapped before it goes back to the root, placed at `at` in root coordinates, and mapped again
  // only when show is set.
  xcb_reparent_window(c, w, Root(c), static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()));
  xcb_change_save_set(c, XCB_SET_MODE_DELETE, w);
  if (show) xcb_map_window(c, w);
  // A round trip: the program sees itself back on the desktop before anything we do next.
  Reply<xcb_get_input_focus_reply_t> sync(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
}

void Map(unsigned long id) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  xcb_map_window(c, static_cast<xcb_window_t>(id));
  xcb_flush(c);
}

void Raise(unsigned long id) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
  // Raised above its siblings only.
  xcb_configure_window(c, static_cast<xcb_window_t>(id), XCB_CONFIG_WINDOW_STACK_MODE, above);
  xcb_flush(c);
}

void Focus(unsigned long id) {
  xcb_connection_t* c = Connection();
  // Only a viewable window can take the input focus.
  if (!c || !id || !Describe(id).viewable) return;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(id), XCB_CURRENT_TIME);
  xcb_flush(c);
}

bool IsEmbedded(unsigned long id) { return Embedded().count(static_cast<xcb_window_t>(id)) != 0; }

// A null picture sets the background to None; windows of a depth other than 24 or 32 are left
// untouched.
void SetBackground(unsigned long id, const QImage& picture) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  const auto window = static_cast<xcb_window_t>(id);
  if (picture.isNull()) {
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &none);
    xcb_flush(c);
    return;
  }
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  if (!geometry || (geometry->depth != 24 && geometry->depth != 32)) return;
  // 32 bits a pixel in the server's byte order, as Qt's own backing store sends them.
  const QImage image =
      picture.convertToFormat(geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, geometry->depth, pixmap, window, image.width(), image.height());
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In bands that fit one request.
  const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
  // At least one row a band even if a single row exceeds the limit.
  const int rowsPerBand = std::max<int>(1, static_cast<int>(maxBytes / static_cast<uint32_t>(image.bytesPerLine())));
  for (int y = 0; y < image.height(); y += rowsPerBand) {
    const int rows = std::min(rowsPerBand, image.height() - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, image.width(), rows, 0, y, 0, geometry->depth,
                  static_cast<uint32_t>(rows * image.bytesPerLine()), image.constScanLine(y));
  }
  xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
  xcb_free_gc(c, gc);
  xcb_free_pixmap(c, pixmap);  // the window holds it as long as it is its background
  xcb_flush(c);
}

}  // namespace win::detail::x11

namespace win::detail::x11 {
namespace {

// At most 64 atoms; a property that is absent or not 32-bit gives an empty list.
std::vector<xcb_atom_t> Atoms(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_ATOM, 0, 64), nullptr), &std::free);
  std::vector<xcb_atom_t> out;
  if (!r || r->format != 32) return out;
  auto* v = static_cast<xcb_atom_t*>(xcb_get_property_value(r.get()));
  out.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
  return out;
}

// The server's time now: a property change on a window of a connection of our own comes back with
// it (Qt's connection only knows the time of the last event it read).
xcb_timestamp_t ServerTime() {
  // A separate connection, so its event queue holds only this window's events; if it cannot
  // connect the result stays XCB_CURRENT_TIME.
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  if (!xcb_connection_has_error(c)) {
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mask[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    // An input-only 1×1 window that is never mapped, only there to have a property change.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, Root(c), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, mask);
    // Appending zero bytes leaves the property as it was; the PropertyNotify below is what is
    // waited for.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(c);
    // Other events are freed and skipped; a null event (the connection failed) ends the loop with
    // XCB_CURRENT_TIME.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
      const bool done = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
      if (done) time = reinterpret_cast<xcb_property_notify_event_t*>(e)->time;
      std::free(e);
      if (done) break;
    }
  }
  // Disconnected on every path, including a failed connect.
  xcb_disconnect(c);
  return time;
}

}  // namespace

// dropDown replaces the window type; false leaves whatever type is set.
void SetPopupRole(unsigned long id, bool dropDown, bool modal) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  const auto w = static_cast<xcb_window_t>(id);
  if (dropDown) {
    const xcb_atom_t types[] = {Atom(c, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, types);
  }
  const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
  const xcb_atom_t modalAtom = Atom(c, "_NET_WM_STATE_MODAL");
  std::vector<xcb_atom_t> states = Atoms(c, w, state);
  const auto it = std::find(states.begin(), states.end(), modalAtom);
  // Nothing is written when the modal state already matches.
  if (modal == (it != states.end())) return;
  if (modal) states.push_back(modalAtom);
  else states.erase(it);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()),
                      states.data());
  xcb_flush(c);
}

// Sets the WM_HINTS initial state to normal and keeps the other fields; fields the window lacks
// are written as zero.
void MapInNormalState(unsigned long id) {
  xcb_connection_t* c = Connection();
  if (!c || !id) return;
  const auto w = static_cast<xcb_window_t>(id);
  // WM_HINTS: flags, input, initial_state, icon pixmap, icon window, icon x/y, icon mask, group.
  constexpr uint32_t kStateHint = 1u << 1;
  constexpr uint32_t kNormalState = 1;
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr),
      &std::free);
  uint32_t hints[9] = {};
  if (r && r->format == 32) {
    const int n = std::min(9, xcb_get_property_value_length(r.get()) / 4);
    std::memcpy(hints, xcb_get_property_value(r.get()), static_cast<size_t>(n) * 4);
  }
  // Already asking for the normal state: no write.
  if ((hints[0] & kStateHint) && hints[2] == kNormalState) return;
  hints[0] |= kStateHint;
  hints[2] = kNormalState;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  xcb_flush(c);
}

// Only with a running manager and a viewable window; without a manager nothing is sent.
void Activate(unsigned long id) {
  xcb_connection_t* c = Connection();
  if (!c || !id || !WindowManagerRunning() || !Describe(id).viewable) return;
  const auto w = static_cast<xcb_window_t>(id);
  const xcb_timestamp_t time = ServerTime();
  // The user time goes where the window says it keeps it (Qt keeps it on a window of its own).
  const std::vector<xcb_window_t> timeWindow = Windows(c, w, Atom(c, "_NET_WM_USER_TIME_WINDOW"));
  // Written to the first window of _NET_WM_USER_TIME_WINDOW when it names one, else to the window
  // itself.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, timeWindow.empty() ? w : timeWindow.front(),
                      Atom(c, "_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &time);
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = Atom(c, "_NET_ACTIVE_WINDOW");
  ev.data.data32[0] = 1;  // from an application
  // The same server time as the user time just written.
  ev.data.data32[1] = time;
  ev.data.data32[2] = XCB_WINDOW_NONE;
  // Sent to the root with the substructure masks, where the manager receives client requests.
  xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
}

}  // namespace win::detail::x11
