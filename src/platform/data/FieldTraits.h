#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/data/DataAsset.h"
#include "platform/data/FieldIo.h"
#include "platform/data/Json.h"
#include "platform/data/Template.h"
#include "platform/math/Quat.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Ref.h"

namespace lb {

// How a field type is read from and written to content files. A new field type specialises
// FieldTraits<T> with
//   static void Read(const Json& in, T& out, FieldReader& reader);  // reader.Fail(...) on bad input
//   static Json Write(const T& value, FieldWriter& writer);
// and, when values point at objects, optionally
//   static void Remap(T& value, const CloneMap& copies);            // clones point into the copy
// `out` holds the member's default when Read starts; leaving it alone keeps the default.
template <class T, class Enable = void>
struct FieldTraits {
  static_assert(sizeof(T) == 0, "no FieldTraits for this field type; specialise lb::FieldTraits<T>");
};

template <class T>
concept RemappedField = requires(T& value, const CloneMap& copies) {
  FieldTraits<T>::Remap(value, copies);
};

namespace field_detail {
// Reads into `out` the numbers of an array of out.size() or of an object keyed by `names`
// (missing keys keep their value); false after a failure was reported.
bool ReadFloats(const Json& in, float* out, const char* const* names, std::size_t count, FieldReader& reader,
                std::string_view expected);
// `{"<key>": "<path>"}`, or nullopt after a failure was reported.
std::optional<std::string> ReadPathObject(const Json& in, const char* key, FieldReader& reader);
bool ReadColour(const Json& in, Rgba& out, FieldReader& reader);
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
  static void Read(const Json& in, bool& out, FieldReader& reader) {
    if (in.is_boolean())
      out = in.get<bool>();
    else
      reader.Fail("expected true or false, got " + DescribeJson(in));
  }
  static Json Write(bool value, FieldWriter&) { return value; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& in, T& out, FieldReader& reader) {
    using Limits = std::numeric_limits<T>;
    // The value must fit T before the field's own range is asked.
    auto accept = [&](T value) {
      if (reader.Accepts(static_cast<double>(value))) out = value;
    };
    if (in.is_number_unsigned()) {
      const auto value = in.get<std::uint64_t>();
      if (value <= static_cast<std::uint64_t>(Limits::max())) return accept(static_cast<T>(value));
    } else if (in.is_number_integer()) {
      const auto value = in.get<std::int64_t>();
      if (!std::is_unsigned_v<T> || value >= 0) {
        if (std::is_unsigned_v<T> ||
            (value >= static_cast<std::int64_t>(Limits::min()) && value <= static_cast<std::int64_t>(Limits::max())))
          return accept(static_cast<T>(value));
      }
    } else if (in.is_number_float()) {
      const double value = in.get<double>();
      // 3.0 is an integer written by a tool that only knows doubles. The bounds come first: casting
      // a double T cannot hold is undefined. max + 1 is exact in a double where max itself is not.
      if (value >= static_cast<double>(Limits::min()) && value < static_cast<double>(Limits::max()) + 1.0 &&
          value == std::trunc(value))
        return accept(static_cast<T>(value));
      reader.Fail("expected an integer, got " + DescribeJson(in));
      return;
    } else {
      reader.Fail("expected an integer, got " + DescribeJson(in));
      return;
    }
    reader.Fail("integer out of range: " + DescribeJson(in));
  }
  static Json Write(T value, FieldWriter&) { return value; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const Json& in, T& out, FieldReader& reader) {
    if (!in.is_number()) {
      reader.Fail("expected a number, got " + DescribeJson(in));
      return;
    }
    const double value = in.get<double>();
    if (reader.Accepts(value)) out = static_cast<T>(value);
  }
  static Json Write(T value, FieldWriter&) { return value; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const Json& in, std::string& out, FieldReader& reader) {
    if (in.is_string())
      out = in.get<std::string>();
    else
      reader.Fail("expected a string, got " + DescribeJson(in));
  }
  static Json Write(const std::string& value, FieldWriter&) { return value; }
};

// Enums by registered name ("Blue") or by number.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  using Underlying = std::underlying_type_t<E>;
  static void Read(const Json& in, E& out, FieldReader& reader) {
    if (in.is_string()) {
      const EnumTable* table = reader.FindEnum(typeid(E));
      if (!table) {
        reader.Fail("enum " + reader.TypeName(typeid(E)) + " has no registered names; give a number, got " +
                    DescribeJson(in));
        return;
      }
      if (auto value = table->ValueOf(in.get<std::string>()))
        out = static_cast<E>(*value);
      else
        reader.Fail("unknown " + table->name + " " + DescribeJson(in) + " (one of " + table->ListNames() + ")");
      return;
    }
    if (in.is_number_integer()) {
      Underlying value{};
      const std::size_t before = reader.failures();
      FieldTraits<Underlying>::Read(in, value, reader);
      if (reader.failures() != before) return;
      // A number the enum has no name for would reach a switch that does not expect it.
      const EnumTable* table = reader.FindEnum(typeid(E));
      if (table && !table->NameOf(static_cast<std::int64_t>(value))) {
        reader.Fail("unknown " + table->name + " " + DescribeJson(in) + " (one of " + table->ListNames() + ")");
        return;
      }
      out = static_cast<E>(value);
      return;
    }
    reader.Fail("expected a name or a number, got " + DescribeJson(in));
  }
  static Json Write(E value, FieldWriter& writer) {
    if (const EnumTable* table = writer.FindEnum(typeid(E)))
      if (const std::string* name = table->NameOf(static_cast<std::int64_t>(value))) return *name;
    return static_cast<std::int64_t>(value);
  }
};

template <>
struct FieldTraits<Vec2> {
  static void Read(const Json& in, Vec2& out, FieldReader& reader) {
    static constexpr const char* kNames[] = {"x", "y"};
    float v[2] = {out.x, out.y};
    if (field_detail::ReadFloats(in, v, kNames, 2, reader, "[x, y] or {\"x\", \"y\"}")) out = {v[0], v[1]};
  }
  static Json Write(Vec2 value, FieldWriter&) { return Json::array({value.x, value.y}); }
};

template <>
struct FieldTraits<Vec3> {
  static void Read(const Json& in, Vec3& out, FieldReader& reader) {
    static constexpr const char* kNames[] = {"x", "y", "z"};
    float v[3] = {out.x, out.y, out.z};
    if (field_detail::ReadFloats(in, v, kNames, 3, reader, "[x, y, z] or {\"x\", \"y\", \"z\"}"))
      out = {v[0], v[1], v[2]};
  }
  static Json Write(Vec3 value, FieldWriter&) { return Json::array({value.x, value.y, value.z}); }
};

// Rotations are written as Euler angles in degrees, as the transform's inspector shows them.
template <>
struct FieldTraits<Quat> {
  static void Read(const Json& in, Quat& out, FieldReader& reader) {
    Vec3 degrees = out == Quat::identity ? Vec3::zero : out.eulerAngles();
    const std::size_t before = reader.failures();
    FieldTraits<Vec3>::Read(in, degrees, reader);
    if (reader.failures() == before) out = Quat::Euler(degrees);
  }
  static Json Write(Quat value, FieldWriter& writer) { return FieldTraits<Vec3>::Write(value.eulerAngles(), writer); }
};

// [r, g, b], [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Rgba> {
  static void Read(const Json& in, Rgba& out, FieldReader& reader) { field_detail::ReadColour(in, out, reader); }
  static Json Write(Rgba value, FieldWriter&) { return Json::array({value.r, value.g, value.b, value.a}); }
};

// Objects and components by path: {"ref": "Stage1/Cannon/Muzzle"} or null. Data assets by
// resource path: {"asset": "Configs/Colors"} or null.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr bool kAsset = std::is_base_of_v<DataAsset, T>;

  static void Read(const Json& in, Ref<T>& out, FieldReader& reader) {
    if (in.is_null()) {
      out = nullptr;
      return;
    }
    if constexpr (kAsset) {
      auto path = field_detail::ReadPathObject(in, "asset", reader);
      if (!path) return;
      auto asset = reader.FindAsset(*path);
      if (!asset) {
        reader.Fail("asset \"" + *path + "\": " + asset.error());
        return;
      }
      if (auto* typed = dynamic_cast<T*>(*asset)) {
        out = typed;
      } else {
        const DataAsset& found = **asset;  // named, as typeid of a dereference warns under clang
        reader.Fail("asset \"" + *path + "\" is a " + reader.TypeName(typeid(found)) + ", not a " +
                    reader.TypeName(typeid(T)));
      }
    } else {
      auto path = field_detail::ReadPathObject(in, "ref", reader);
      if (path) reader.ReferTo(std::move(*path), out);
    }
  }
  static Json Write(const Ref<T>& value, FieldWriter& writer) {
    if (!value) return nullptr;
    if constexpr (kAsset) {
      return Json{{"asset", value->resourcePath()}};
    } else if constexpr (std::is_same_v<T, GameObject>) {
      return writer.ReferenceTo(value.get());
    } else {
      return writer.ReferenceTo(&value->gameObject());
    }
  }
  static void Remap(Ref<T>& value, const CloneMap& copies) {
    if constexpr (!kAsset) {
      if (Object* copy = copies.Find(value.get())) value = static_cast<T*>(copy);
    }
  }
};

// Templates by resource path: {"template": "Prefabs/Bomb"} or null.
template <>
struct FieldTraits<TemplateRef> {
  static void Read(const Json& in, TemplateRef& out, FieldReader& reader);
  static Json Write(const TemplateRef& value, FieldWriter&) {
    if (!value) return nullptr;
    return Json{{"template", value->path()}};
  }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Read(const Json& in, std::vector<T>& out, FieldReader& reader) {
    if (!in.is_array()) {
      reader.Fail("expected an array, got " + DescribeJson(in));
      return;
    }
    // Sized once: references taken to the elements must stay valid until they are bound.
    out.assign(in.size(), T{});
    for (std::size_t i = 0; i < in.size(); ++i) {
      reader.PushIndex(i);
      if constexpr (std::is_same_v<T, bool>) {
        bool element = false;
        FieldTraits<bool>::Read(in[i], element, reader);
        out[i] = element;
      } else {
        FieldTraits<T>::Read(in[i], out[i], reader);
      }
      reader.PopIndex();
    }
  }
  static Json Write(const std::vector<T>& values, FieldWriter& writer) {
    Json array = Json::array();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>)
        array.push_back(static_cast<bool>(values[i]));
      else
        array.push_back(FieldTraits<T>::Write(values[i], writer));
    }
    return array;
  }
  static void Remap(std::vector<T>& values, const CloneMap& copies) requires RemappedField<T> {
    for (auto& value : values) FieldTraits<T>::Remap(value, copies);
  }
};

}  // namespace lb
