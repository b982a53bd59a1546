/*
 * Reaches GTK and GDK functions through dlsym and calls them on the native handles of wx windows,
 * to read or correct what wx leaves open: sizes, places, focus and signals. Each helper looks its
 * functions up anew on every call, so no state is kept here. A missing function or handle ends a
 * helper quietly with a plain return, nullopt or false. PrepareFirstShow belongs before the first
 * Show of a window, KeepFirstPlace after it.
 */
#include "gtk_native.h"

#include <dlfcn.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace vemo {
namespace {

// Passed by pointer where GTK expects a GdkRectangle, so the four ints must keep this order and
// type.
struct GtkAllocation {
  int x, y, width, height;
};

template <class Function>
Function Bound(const char* name) {
  // Null when no loaded library has the symbol. Nothing checks the type, so the caller must spell
  // the C signature exactly.
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// "popup-context-menu" of a GtkToolbar, at the root coordinates of the click.
int OnToolbarPopup(void*, int x_root, int y_root, int, void* data) {
  auto* bar = static_cast<wxToolBar*>(data);
  wxContextMenuEvent event(wxEVT_CONTEXT_MENU, bar->GetId(), wxPoint(x_root, y_root));
  event.SetEventObject(bar);
  // A 1 tells GTK that the signal was handled and ends its emission; a 0 lets it go on.
  return bar->GetEventHandler()->ProcessEvent(event) ? 1 : 0;
}

}  // namespace

void PrepareFirstShow(wxTopLevelWindow* window) {
  auto get = Bound<void (*)(void*, GtkAllocation*)>("gtk_widget_get_allocation");
  auto set = Bound<void (*)(void*, GtkAllocation const*)>("gtk_widget_set_allocation");
  void* widget = window->GetHandle();
  if (!get || !set || !widget) return;
  GtkAllocation allocation{};
  get(widget, &allocation);
  // Only GTK's placeholder of a window never laid out (1 x 1 at -1,-1).
  if (allocation.width > 1 || allocation.height > 1) return;
  wxSize size = window->GetSize();
  // The least side of 2 lifts the result above the placeholder test: a size of 0 x 0 becomes 2 x
  // 2, and a second call returns early.
  GtkAllocation real{0, 0, std::max(size.x, 2), std::max(size.y, 2)};
  set(widget, &real);
}

void KeepFirstPlace(wxTopLevelWindow* window, wxPoint place) {
  auto gdk_window = Bound<void* (*)(void*)>("gtk_widget_get_window");
  auto extents = Bound<void (*)(void*, GtkAllocation*)>("gdk_window_get_frame_extents");
  auto move = Bound<void (*)(void*, int, int)>("gtk_window_move");
  void* widget = window->GetHandle();
  // A widget has no GDK window until it is realized, so a call before that does nothing.
  if (!gdk_window || !extents || !move || !widget || !gdk_window(widget)) return;
  GtkAllocation frame{};
  extents(gdk_window(widget), &frame);
  // Both corners are in screen coordinates and include the frame, so they compare directly; a
  // window already in place is not moved.
  if (frame.x != place.x || frame.y != place.y) move(widget, place.x, place.y);
}

std::optional<wxRect> ToolRect(wxToolBar* bar, int position) {
  auto nth = Bound<void* (*)(void*, int)>("gtk_toolbar_get_nth_item");
  auto get = Bound<void (*)(void*, GtkAllocation*)>("gtk_widget_get_allocation");
  if (!nth || !get || !bar || position < 0) return std::nullopt;
  auto has_window = Bound<int (*)(void*)>("gtk_widget_get_has_window");
  void* toolbar = bar->GTKGetToolbar();
  void* item = toolbar ? nth(toolbar, position) : nullptr;
  if (!item || !has_window) return std::nullopt;
  GtkAllocation allocation{};
  get(item, &allocation);
  // Both sides must be tiny for an item to count as not laid out: 1 x 1 gives nullopt, while a
  // separator of 1 x 30 still has its rectangle.
  if (allocation.width <= 1 && allocation.height <= 1) return std::nullopt;
  // A toolbar without a GDK window of its own places its items in its
  // parent's coordinates.
  if (!has_window(toolbar)) {
    GtkAllocation own{};
    get(toolbar, &own);
    // With the toolbar at 0,27 an item at 40,30 ends up at 40,3 of the bar.
    allocation.x -= own.x;
    allocation.y -= own.y;
  }
  return wxRect(allocation.x, allocation.y, allocation.width, allocation.height);
}

void ForwardToolbarContextMenu(wxToolBar* bar) {
  using Callback = void (*)();
  auto connect = Bound<unsigned long (*)(void*, const char*, Callback, void*, void*, int)>(
      "g_signal_connect_data");
  if (!connect || !bar || !bar->GTKGetToolbar()) return;
  // The handler gets the bar as a bare pointer, so the bar must live as long as its GTK toolbar
  // can send the signal. Each call connects once more; call it once for a bar.
  connect(bar->GTKGetToolbar(), "popup-context-menu", reinterpret_cast<Callback>(&OnToolbarPopup),
          bar, nullptr, 0);
}

namespace {

// Takes the arrow buttons inside a GTK combo box out of the focus chain.
void KeepButtonsOutOfFocus(void* widget, void*) {
  using TypeOf = unsigned long (*)();
  auto is_a = Bound<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
  auto button_type = Bound<TypeOf>("gtk_toggle_button_get_type");
  auto container_type = Bound<TypeOf>("gtk_container_get_type");
  auto for_all = Bound<void (*)(void*, void (*)(void*, void*), void*)>("gtk_container_forall");
  auto can_focus = Bound<void (*)(void*, int)>("gtk_widget_set_can_focus");
  auto focus_on_click = Bound<void (*)(void*, int)>("gtk_widget_set_focus_on_click");
  if (!is_a || !button_type || !container_type || !for_all || !can_focus || !focus_on_click) return;
  // A toggle button is where the descent ends; its own children are not visited.
  if (is_a(widget, button_type())) {
    can_focus(widget, 0);
    focus_on_click(widget, 0);
    return;
  }
  // gtk_container_forall also visits the internal children, which gtk_container_foreach leaves
  // out. The function passes itself on, so a button at any depth is reached.
  if (is_a(widget, container_type())) for_all(widget, &KeepButtonsOutOfFocus, nullptr);
}

}  // namespace

void KeepArrowOutOfTabs(wxWindow* combo) {
  if (combo && combo->GetHandle()) KeepButtonsOutOfFocus(combo->GetHandle(), nullptr);
}

std::optional<std::string> FileChooserName(wxWindow* dialog) {
  auto get = Bound<char* (*)(void*)>("gtk_file_chooser_get_current_name");
  auto release = Bound<void (*)(void*)>("g_free");
  // g_free is looked up before the name is asked for, as a name that could not be released would
  // leak.
  if (!get || !release || !dialog || !dialog->GetHandle()) return std::nullopt;
  char* name = get(dialog->GetHandle());
  if (!name) return std::nullopt;
  // GTK hands over a string of the caller's own, so it is copied first and then freed.
  std::string text(name);
  release(name);
  return text;
}

void SetFileChooserName(wxWindow* dialog, std::string const& name) {
  auto set = Bound<void (*)(void*, const char*)>("gtk_file_chooser_set_current_name");
  if (set && dialog && dialog->GetHandle()) set(dialog->GetHandle(), name.c_str());
}

std::optional<wxRect> FrameExtents(wxTopLevelWindow* window) {
  auto gdk_window = Bound<void* (*)(void*)>("gtk_widget_get_window");
  auto extents = Bound<void (*)(void*, GtkAllocation*)>("gdk_window_get_frame_extents");
  void* widget = window ? window->GetHandle() : nullptr;
  if (!gdk_window || !extents || !widget || !gdk_window(widget)) return std::nullopt;
  GtkAllocation frame{};
  extents(gdk_window(widget), &frame);
  return wxRect(frame.x, frame.y, frame.width, frame.height);
}

bool IsMapped(wxWindow* window) {
  auto mapped = Bound<int (*)(void*)>("gtk_widget_get_mapped");
  // False also when the function or the handle is missing, so false alone does not prove that the
  // window is hidden.
  return window && mapped && window->GetHandle() && mapped(window->GetHandle()) != 0;
}

}  // namespace vemo
