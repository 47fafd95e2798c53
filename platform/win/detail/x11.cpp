#include "platform/win/detail/x11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace win::detail::x11 {
namespace {

xcb_connection_t* Connection() {
  if (!qApp) return nullptr;
  auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x ? x->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  return it.rem ? it.data->root : 0;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &std::free);
  return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
  Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 4096), nullptr),
                                    &std::free);
  if (!r || r->type == XCB_ATOM_NONE) return {};
  const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
  return std::string(v, static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

std::vector<xcb_window_t> Windows(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
  Reply<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_WINDOW, 0, 4096), nullptr), &std::free);
  std::vector<xcb_window_t> out;
  if (!r || r->format != 32) return out;
  auto* v = static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
  out.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
  return out;
}

}  // namespace

bool Available() { return Connection() != nullptr; }

bool WindowManagerRunning() {
  xcb_connection_t* c = Connection();
  if (!c) return false;
  const xcb_atom_t sel = Atom(c, "WM_S0");
  Reply<xcb_get_selection_owner_reply_t> r(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, sel), nullptr),
                                           &std::free);
  return r && r->owner != XCB_WINDOW_NONE;
}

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
  out.rect = QRect(at ? at->dst_x : geo->x, at ? at->dst_y : geo->y, geo->width, geo->height);
  out.title = Property(c, w, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
  if (out.title.empty()) out.title = Property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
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
  if (WindowManagerRunning()) ids = Windows(c, root, Atom(c, "_NET_CLIENT_LIST_STACKING"));
  if (ids.empty()) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (tree) {
      xcb_window_t* kids = xcb_query_tree_children(tree.get());
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr), &std::free);
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect) ids.push_back(kids[i]);
      }
    }
  }
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
    ClientWindow w = Describe(*it);
    if (w.id) out.push_back(std::move(w));
  }
  return out;
}

}  // namespace win::detail::x11
