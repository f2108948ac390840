#include <set>

#include "framework/composition/loader.h"

#include "framework/composition/parser.h"
#include "framework/composition/standard_classes.h"
#include "framework/core/animation.h"
#include "framework/core/resources.h"
#include "framework/core/rtti.h"

namespace gui {
namespace {

using composition::CompositionError;
using composition::ObjectNode;
using rtti::ClassInfo;
using rtti::StandardClasses;

class Loader {
 public:
  Loader(TCommonCustomForm& form, const FormClass& cls, std::string_view sourceName)
      : form_(form), cls_(cls), sourceName_(sourceName) {}

  void Load(const ObjectNode& root) {
    if (root.className != cls_.name) {
      Fail(root.pos, "expected a " + cls_.name + ", found '" + root.className + "'");
    }
    form_.SetName(root.name);
    Apply(form_, *StandardClasses().ByName("TForm"), root);
    for (const ObjectNode& child : root.children) Create(child, form_);
    for (const FormClass::Member& member : cls_.members) {
      if (!bound_.count(member.name))
        Fail(root.pos, "no component for member '" + member.name + "'");
    }
    form_.Realign();
    StartEnabledAnimations(form_);
  }

 private:
  [[noreturn]] void Fail(SourcePos pos, const std::string& message) const {
    throw CompositionError(sourceName_, pos, message);
  }

  void Create(const ObjectNode& node, TFmxObject& parent) {
    const ClassInfo* info = StandardClasses().ByName(node.className);
    if (!info || !info->create)
      Fail(node.pos, "unknown class '" + node.className + "'");
    if (form_.FindComponent(node.name))
      Fail(node.pos, "duplicate component '" + node.name + "'");
    TFmxObject& object = info->create(form_);
    object.SetName(node.name);
    object.SetParent(&parent);
    Apply(object, *info, node);
    BindMember(node, object);
    for (const ObjectNode& child : node.children) Create(child, object);
  }

  void BindMember(const ObjectNode& node, TComponent& component) {
    for (const FormClass::Member& member : cls_.members) {
      if (member.name != node.name)
        continue;
      if (!member.bind(form_, component)) {
        const ClassInfo* expected = StandardClasses().ByType(member.type);
        Fail(node.pos, "member '" + member.name + "' of " + cls_.name + " is a " +
                           (expected ? expected->name : "different class") + ", not a " +
                           node.className);
      }
      bound_.insert(member.name);
      return;
    }
    Fail(node.pos, cls_.name + " has no member '" + node.name + "'");
  }

  void Apply(TObject& object, const ClassInfo& info, const ObjectNode& node) {
    for (const composition::PropertyNode& p : node.properties) {
      if (const auto* event = info.FindEvent(p.name)) {
        (*event)(object, Handler(p.value));
        continue;
      }
      const rtti::PropertyInfo* property = info.FindProperty(p.name);
      if (!property)
        Fail(p.pos, "unknown property '" + p.name + "' of " + info.name);
      try {
        property->set(object, Resolve(p.value));
      } catch (const ValueError& e) {
        Fail(e.pos, p.name + ": " + e.what());
      }
    }
  }

  TNotifyEvent Handler(const Value& value) {
    if (value.kind != Value::Kind::Identifier)
      Fail(value.pos, "expected a handler name");
    for (const FormClass::Handler& h : cls_.handlers) {
      if (h.name == value.text)
        return h.bind(form_);
    }
    Fail(value.pos, cls_.name + " has no handler '" + value.text + "'");
  }

  // Replaces asset("file") values by the embedded file's bytes.
  Value Resolve(Value v) const {
    if (v.kind == Value::Kind::Resource) {
      const auto bytes = FindResource(v.text);
      if (!bytes)
        Fail(v.pos, "no embedded file '" + v.text + "'");
      v.bytes = *bytes;
    }
    for (Value& item : v.items) item = Resolve(std::move(item));
    for (auto& field : v.fields) field.value = Resolve(std::move(field.value));
    return v;
  }

  static void StartEnabledAnimations(TFmxObject& object) {
    for (TFmxObject* child : object.Children()) {
      if (auto* animation = dynamic_cast<TAnimation*>(child); animation && animation->Enabled()) {
        animation->Start();
      }
      StartEnabledAnimations(*child);
    }
  }

  TCommonCustomForm& form_;
  const FormClass& cls_;
  std::string_view sourceName_;
  std::set<std::string> bound_;
};

}  // namespace

void LoadComposition(TCommonCustomForm& form, const FormClass& cls, std::string_view source,
                     std::string_view sourceName) {
  Loader(form, cls, sourceName).Load(composition::parse(source, sourceName));
}

void LoadComposition(TCommonCustomForm& form, const FormClass& cls) {
  const auto bytes = FindResource(cls.composition);
  if (!bytes)
    throw Error("no embedded composition '" + cls.composition + "'");
  const std::string_view source(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  LoadComposition(form, cls, source, cls.composition);
}

}  // namespace gui
