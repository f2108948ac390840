/*
 * Answers UI Automation's calls about one accessible node by reading the node at the time of the
 * call. The methods check and clear their out pointer first, and those that depend on the node
 * then answer kNotAvailable once detach() has set node_ to null. Larger reads run inside
 * guarded(). Other elements come from host_.providerOf(), which only lends them, so each gets an
 * AddRef before it is handed out.
 */
#include "framework/backends/win32/uia_provider.h"

#include <oleauto.h>

#include <string>
#include <vector>

#include "framework/backends/win32/uia_text_provider.h"
#include "framework/services/win32/utf16.h"

namespace gui::backends::win32::uia {
namespace {

using platform::AccessibleNode;
using platform::AccessibleRole;
using services::win32::toUtf16;

// Application, frame and dialog are all reported as windows, and so is any value the switch does
// not list.
long controlType(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Label:
      return kText;
    case AccessibleRole::Image:
      return kImage;
    case AccessibleRole::PushButton:
      return kButton;
    case AccessibleRole::Application:
    case AccessibleRole::Frame:
    case AccessibleRole::Dialog:
      break;
  }
  return kWindow;
}

void setBool(VARIANT* out, bool value) {
  out->vt = VT_BOOL;
  // VARIANT_TRUE is -1, so a C++ true must not be stored as it is.
  out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void setString(VARIANT* out, const std::string& utf8) {
  if (utf8.empty())
    return;  // VT_EMPTY: the property is not supported here
  out->vt = VT_BSTR;
  // A fresh copy, which the receiver frees with VariantClear.
  out->bstrVal = SysAllocString(toUtf16(utf8).c_str());
}

std::string applicationName(const AccessibleNode& node) {
  const AccessibleNode* top = &node;
  while (top->parent()) top = top->parent();
  return top->name();
}

}  // namespace

Provider::Provider(AccessibleNode& node, HWND window, int id, ProviderHost& host)
    : node_(&node), window_(window), id_(id), host_(host) {}

// False once detached, so callers may ask without testing node_ first; canInvoke() and hasText()
// do the same.
bool Provider::isFrame() const {
  return node_ && platform::isWindow(node_->role());
}

bool Provider::canInvoke() const {
  return node_ && !node_->actions().empty();
}

bool Provider::hasText() const {
  return node_ && node_->role() == AccessibleRole::Label;
}

AccessibleNode* Provider::frame() const {
  return node_ ? node_->window() : nullptr;
}

HRESULT Provider::QueryInterface(REFIID iid, void** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  // COM needs one IUnknown address per object, and each of the four bases has its own, so IUnknown
  // is answered through IRawElementProviderSimple every time.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IRawElementProviderSimple))
    *out = static_cast<IRawElementProviderSimple*>(this);
  else if (iid == __uuidof(IRawElementProviderFragment))
    *out = static_cast<IRawElementProviderFragment*>(this);
  else if (iid == __uuidof(IRawElementProviderFragmentRoot) && isFrame())
    *out = static_cast<IRawElementProviderFragmentRoot*>(this);
  else if (iid == __uuidof(IInvokeProvider) && canInvoke())
    *out = static_cast<IInvokeProvider*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG Provider::AddRef() {
  return ++references_;
}

ULONG Provider::Release() {
  // Kept in a local because references_ is gone once the object has deleted itself.
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

HRESULT Provider::get_ProviderOptions(ProviderOptions* options) {
  if (!options)
    return E_POINTER;
  // Calls come in on the window's thread, through COM.
  *options = ProviderOptions(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
  return S_OK;
}

HRESULT Provider::GetPatternProvider(PATTERNID pattern, IUnknown** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    if (pattern == kInvokePattern && canInvoke()) {
      *out = static_cast<IInvokeProvider*>(this);
      // The pattern is this same object, so the caller needs a reference of its own; a new
      // TextPattern starts with the one it hands over. Other patterns leave null with S_OK.
      AddRef();
    } else if (pattern == kTextPattern && hasText()) {
      *out = new TextPattern(*this);
    }
    return S_OK;
  });
}

HRESULT Provider::GetPropertyValue(PROPERTYID property, VARIANT* out) {
  if (!out)
    return E_POINTER;
  // Comes before the detached test so that the caller gets a valid VT_EMPTY on that failure too.
  VariantInit(out);
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    const platform::AccessibleStates states = node_->states();
    switch (property) {
      case kControlType:
        out->vt = VT_I4;
        out->lVal = controlType(node_->role());
        break;
      case kName:
        setString(out, node_->name());
        break;
      case kHelpText:
        setString(out, node_->description());
        break;
      case kItemStatus:
        // The empty text makes setString leave VT_EMPTY when the node is not busy.
        setString(out, states.busy ? "Busy" : "");
        break;
      case kIsTextPatternAvailable:
        setBool(out, hasText());
        break;
      case kIsDialog:
        setBool(out, node_->role() == AccessibleRole::Dialog);
        break;
      case kFrameworkId:
        setString(out, applicationName(*node_));
        break;
      case kIsKeyboardFocusable:
        setBool(out, states.focusable);
        break;
      case kHasKeyboardFocus:
        setBool(out, states.focused);
        break;
      case kIsEnabled:
      case kIsControlElement:
      case kIsContentElement:  // decoration is not in the tree
        setBool(out, true);
        break;
      case kIsOffscreen:
        setBool(out, !states.showing);
        break;
      // VT_EMPTY with S_OK tells UI Automation that this provider has no value for the property.
      default:
        break;
    }
    return S_OK;
  });
}

HRESULT Provider::get_HostRawElementProvider(IRawElementProviderSimple** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  // Only the frame stands for the window itself; null with S_OK says that a part has no window of
  // its own.
  return isFrame() ? host_.hostProvider(window_, out) : S_OK;
}

// Relies on the caller having cleared *out: without a provider, as for a null node, it stays null
// and the answer is still S_OK.
HRESULT Provider::fragment(AccessibleNode* node, IRawElementProviderFragment** out) {
  if (Provider* provider = host_.providerOf(node, window_)) {
    *out = static_cast<IRawElementProviderFragment*>(provider);
    provider->AddRef();
  }
  return S_OK;
}

HRESULT Provider::Navigate(NavigateDirection direction, IRawElementProviderFragment** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    // Above the frame is the window, which UI Automation knows itself.
    AccessibleNode* parent = isFrame() ? nullptr : node_->parent();
    switch (direction) {
      case NavigateDirection_Parent:
        return fragment(parent, out);
      case NavigateDirection_FirstChild:
      case NavigateDirection_LastChild: {
        const std::vector<AccessibleNode*> children = node_->children();
        if (children.empty())
          return S_OK;
        return fragment(
            direction == NavigateDirection_FirstChild ? children.front() : children.back(), out);
      }
      case NavigateDirection_NextSibling:
      case NavigateDirection_PreviousSibling: {
        const int index = node_->indexInParent();
        if (!parent || index < 0)
          return S_OK;
        const std::vector<AccessibleNode*> siblings = parent->children();
        // Among three siblings, next from index 2 gives 3 and previous from index 0 gives -1; both
        // fail the range test and answer null with S_OK, the end of the walk.
        const int next = direction == NavigateDirection_NextSibling ? index + 1 : index - 1;
        return next >= 0 && size_t(next) < siblings.size() ? fragment(siblings[size_t(next)], out)
                                                           : S_OK;
      }
    }
    return S_OK;
  });
}

HRESULT Provider::GetRuntimeId(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  if (isFrame())
    return S_OK;  // the hosting window gives the root its id
  SAFEARRAY* ids = SafeArrayCreateVector(VT_I4, 0, 2);
  if (!ids)
    return E_OUTOFMEMORY;
  // kAppendRuntimeId makes UI Automation put the window's own id in front, so id_ has to be unique
  // only within the window.
  LONG values[] = {kAppendRuntimeId, id_};
  for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(ids, &i, &values[i]);
  *out = ids;
  return S_OK;
}

HRESULT Provider::get_BoundingRectangle(UiaRect* out) {
  if (!out)
    return E_POINTER;
  *out = {};
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    const PixelRect r = node_->bounds();
    *out = {double(r.x), double(r.y), double(r.width), double(r.height)};
    return S_OK;
  });
}

HRESULT Provider::GetEmbeddedFragmentRoots(SAFEARRAY** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  return node_ ? S_OK : kNotAvailable;
}

HRESULT Provider::SetFocus() {
  if (!node_)
    return kNotAvailable;
  return guarded([&] { return node_->focus() ? S_OK : kNotEnabled; });
}

HRESULT Provider::get_FragmentRoot(IRawElementProviderFragmentRoot** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    // Should frame() be null, providerOf answers null, and this call leaves null with S_OK.
    if (Provider* root = host_.providerOf(frame(), window_)) {
      *out = static_cast<IRawElementProviderFragmentRoot*>(root);
      root->AddRef();
    }
    return S_OK;
  });
}

// The topmost part under the point; the frame itself answers as null.
HRESULT Provider::ElementProviderFromPoint(double x, double y, IRawElementProviderFragment** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    const std::vector<AccessibleNode*> children = node_->children();
    // Runs backwards so that the last child containing the point wins. Only direct children are
    // tried, not what lies inside them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const PixelRect r = (*it)->bounds();
      // Right and bottom are exclusive: of two parts that meet at x 15, only the one starting
      // there takes the point.
      if (x >= r.x && x < r.right() && y >= r.y && y < r.bottom())
        return fragment(*it, out);
    }
    return S_OK;
  });
}

HRESULT Provider::GetFocus(IRawElementProviderFragment** out) {
  if (!out)
    return E_POINTER;
  *out = nullptr;
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    // Looks at direct children only; null with S_OK means that none of them has the focus.
    for (AccessibleNode* child : node_->children()) {
      if (child->states().focused)
        return fragment(child, out);
    }
    return S_OK;
  });
}

// UI Automation wants Invoke to return at once: the click follows with the
// window's input, as a mouse click's would.
HRESULT Provider::Invoke() {
  if (!node_)
    return kNotAvailable;
  return guarded([&] {
    // canInvoke() also makes sure that there is an action 0 before doAction(0) asks for it.
    if (!canInvoke() || !node_->states().showing)
      return kNotEnabled;
    return node_->doAction(0) ? S_OK : kNotEnabled;
  });
}

}  // namespace gui::backends::win32::uia
