#pragma once
// Designer fields: every component (and value record) lists its fields once, with the name the
// level designer uses and the member it lands in. That one list drives loading scene files,
// writing them back, copying templates and the error messages about them.
//
//     static void describe(FieldList<Producer>& f) {
//         f.add("inputCapacity", &Producer::inputCapacity);
//         f.add("productTemplate", &Producer::productTemplate);
//     }
//
// The member's initial value is the field's default.
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace fp {

using Json = nlohmann::ordered_json;

class SceneObject;
class Component;

// A file refused: `what` reads "file: where: what".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field needs from the loader while it reads itself.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Reports a bad value at JSON pointer `where`; never returns (throws LoadError).
    [[noreturn]] virtual void fail(const std::string& where, const std::string& what) = 0;
    // A reference to an object of the same file (or a prefab): resolved once the whole file is
    // built. `bind` gets the object and returns false when it is of the wrong kind.
    virtual void resolveObject(const Json& ref, const std::string& where, std::function<bool(SceneObject*)> bind) = 0;
};

// What a field needs to write itself back.
class SaveContext {
public:
    virtual ~SaveContext() = default;
    virtual Json refOf(const SceneObject* target) = 0;
};

// What a field needs while a template is copied: references into the copied tree are mapped
// onto the copy; references outside it are kept.
class CopyContext {
public:
    virtual ~CopyContext() = default;
    virtual SceneObject* mapObject(SceneObject* original) = 0;
    virtual Component* mapComponent(Component* original) = 0;
};

// Names of an enumeration's members, for files that spell them out. Specialise with
//   template <> struct EnumNames<Types::Type> { static constexpr std::array<std::string_view, 9> names{...}; };
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

template <class V, class Enable = void>
struct Codec;

template <class Owner>
struct Field {
    std::string name;
    std::string typeName;
    std::function<void(Owner&, const Json&, LoadContext&, const std::string&)> load;
    std::function<Json(const Owner&, SaveContext&)> save;
    std::function<void(const Owner&, Owner&, CopyContext&)> copy;
};

template <class Owner>
class FieldList {
public:
    template <class V, class Base>
    FieldList& add(std::string name, V Base::*member) {
        static_assert(std::is_base_of_v<Base, Owner>);
        Field<Owner> f;
        f.name = std::move(name);
        f.typeName = Codec<V>::typeName();
        f.load = [member](Owner& o, const Json& j, LoadContext& c, const std::string& where) {
            Codec<V>::load(j, o.*member, c, where);
        };
        f.save = [member](const Owner& o, SaveContext& c) { return Codec<V>::save(o.*member, c); };
        f.copy = [member](const Owner& src, Owner& dst, CopyContext& c) { Codec<V>::copy(src.*member, dst.*member, c); };
        fields.push_back(std::move(f));
        return *this;
    }
    std::vector<Field<Owner>> fields;
};

template <class V>
concept Described = requires(FieldList<V>& f) {
    V::describe(f);
};

namespace detail {
inline std::string typeNameOf(const Json& j) { return j.type_name(); }
template <class V>
void copyPlain(const V& s, V& d, CopyContext&) {
    d = s;
}
}  // namespace detail

template <>
struct Codec<bool> {
    static const char* typeName() { return "boolean"; }
    static void load(const Json& j, bool& v, LoadContext& c, const std::string& w) {
        if (!j.is_boolean()) c.fail(w, std::string("expected a boolean, found ") + j.type_name());
        v = j.get<bool>();
    }
    static Json save(const bool& v, SaveContext&) { return v; }
    static void copy(const bool& s, bool& d, CopyContext&) { d = s; }
};

template <>
struct Codec<int> {
    static const char* typeName() { return "integer"; }
    static void load(const Json& j, int& v, LoadContext& c, const std::string& w) {
        if (!j.is_number()) c.fail(w, std::string("expected an integer, found ") + j.type_name());
        // Checked before converting: a value outside int would come out as another number.
        const double d = j.get<double>();
        if (j.is_number_float() && d != std::trunc(d)) c.fail(w, "expected an integer, found " + j.dump());
        if (d < static_cast<double>(INT_MIN) || d > static_cast<double>(INT_MAX))
            c.fail(w, "integer " + j.dump() + " is out of range");
        v = j.is_number_float() ? static_cast<int>(d) : static_cast<int>(j.get<long long>());
    }
    static Json save(const int& v, SaveContext&) { return v; }
    static void copy(const int& s, int& d, CopyContext&) { d = s; }
};

namespace detail {
// A number as a float; one past a float's range is refused rather than read as infinity.
inline float finiteFloat(const Json& j, LoadContext& c, const std::string& w) {
    const double d = j.get<double>();
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        c.fail(w, "number " + j.dump() + " is out of range");
    return static_cast<float>(d);
}
}  // namespace detail

template <>
struct Codec<float> {
    static const char* typeName() { return "number"; }
    static void load(const Json& j, float& v, LoadContext& c, const std::string& w) {
        if (!j.is_number()) c.fail(w, std::string("expected a number, found ") + j.type_name());
        v = detail::finiteFloat(j, c, w);
    }
    static Json save(const float& v, SaveContext&) { return v; }
    static void copy(const float& s, float& d, CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
    static const char* typeName() { return "string"; }
    static void load(const Json& j, std::string& v, LoadContext& c, const std::string& w) {
        if (!j.is_string()) c.fail(w, std::string("expected a string, found ") + j.type_name());
        v = j.get<std::string>();
    }
    static Json save(const std::string& v, SaveContext&) { return v; }
    static void copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
};

namespace detail {
template <size_t N>
std::array<float, N> loadFloats(const Json& j, LoadContext& c, const std::string& w, const char* what, size_t minN = N) {
    if (!j.is_array() || j.size() < minN || j.size() > N) c.fail(w, std::string("expected ") + what);
    std::array<float, N> out{};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) c.fail(w + "/" + std::to_string(i), "expected a number");
        out[i] = finiteFloat(j[i], c, w + "/" + std::to_string(i));
    }
    return out;
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static const char* typeName() { return "[x, y]"; }
    static void load(const Json& j, Vec2& v, LoadContext& c, const std::string& w) {
        auto a = detail::loadFloats<2>(j, c, w, "[x, y]");
        v = {a[0], a[1]};
    }
    static Json save(const Vec2& v, SaveContext&) { return Json::array({v.x, v.y}); }
    static void copy(const Vec2& s, Vec2& d, CopyContext&) { d = s; }
};

template <>
struct Codec<Vec3> {
    static const char* typeName() { return "[x, y, z]"; }
    static void load(const Json& j, Vec3& v, LoadContext& c, const std::string& w) {
        auto a = detail::loadFloats<3>(j, c, w, "[x, y, z]");
        v = {a[0], a[1], a[2]};
    }
    static Json save(const Vec3& v, SaveContext&) { return Json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& s, Vec3& d, CopyContext&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static const char* typeName() { return "[x, y, z] degrees"; }
    static void load(const Json& j, Quat& v, LoadContext& c, const std::string& w) {
        auto a = detail::loadFloats<3>(j, c, w, "[x, y, z] in degrees");
        v = Quat::euler(a[0], a[1], a[2]);
    }
    static Json save(const Quat& v, SaveContext&) {
        Vec3 e = v.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    static void copy(const Quat& s, Quat& d, CopyContext&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static const char* typeName() { return "colour"; }
    static void load(const Json& j, Color& v, LoadContext& c, const std::string& w) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') c.fail(w, "expected a colour \"#rrggbb\"");
            auto hex = [&](size_t i) -> float {
                int value = 0;
                for (size_t k = i; k < i + 2; ++k) {
                    char ch = s[k];
                    int d = (ch >= '0' && ch <= '9')   ? ch - '0'
                            : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                            : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                                       : -1;
                    if (d < 0) c.fail(w, "expected a colour \"#rrggbb\"");
                    value = value * 16 + d;
                }
                return value / 255.0f;
            };
            v = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            return;
        }
        auto a = detail::loadFloats<4>(j, c, w, "a colour [r, g, b] or [r, g, b, a]", 3);
        v = {a[0], a[1], a[2], j.size() == 4 ? a[3] : 1.0f};
    }
    static Json save(const Color& v, SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void copy(const Color& s, Color& d, CopyContext&) { d = s; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const char* typeName() { return "enumeration"; }
    static void load(const Json& j, E& v, LoadContext& c, const std::string& w) {
        if (j.is_number_integer()) {
            int i = 0;
            Codec<int>::load(j, i, c, w);
            // With names, a number names one of them.
            if constexpr (EnumNames<E>::defined)
                if (i < 0 || static_cast<size_t>(i) >= EnumNames<E>::names.size()) c.fail(w, "no value " + std::to_string(i));
            v = static_cast<E>(i);
            return;
        }
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                const auto s = j.get<std::string>();
                for (size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
                    if (EnumNames<E>::names[i] == s) {
                        v = static_cast<E>(i);
                        return;
                    }
                }
                c.fail(w, "unknown value \"" + s + "\"");
            }
        }
        c.fail(w, std::string("expected an enumeration value, found ") + j.type_name());
    }
    static Json save(const E& v, SaveContext&) {
        if constexpr (EnumNames<E>::defined) {
            auto i = static_cast<size_t>(v);
            if (i < EnumNames<E>::names.size()) return std::string(EnumNames<E>::names[i]);
        }
        return static_cast<int>(v);
    }
    static void copy(const E& s, E& d, CopyContext&) { d = s; }
};

template <class V>
struct Codec<std::vector<V>> {
    static const char* typeName() { return "array"; }
    static void load(const Json& j, std::vector<V>& v, LoadContext& c, const std::string& w) {
        if (!j.is_array()) c.fail(w, std::string("expected an array, found ") + j.type_name());
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) Codec<V>::load(j[i], v[i], c, w + "/" + std::to_string(i));
    }
    static Json save(const std::vector<V>& v, SaveContext& c) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(Codec<V>::save(e, c));
        return out;
    }
    static void copy(const std::vector<V>& s, std::vector<V>& d, CopyContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<V>::copy(s[i], d[i], c);
    }
};

// Value records with their own field list: written as JSON objects.
template <class V>
requires Described<V>
struct Codec<V> {
    static const FieldList<V>& list() {
        static const FieldList<V> l = [] {
            FieldList<V> f;
            V::describe(f);
            return f;
        }();
        return l;
    }
    static const char* typeName() { return "object"; }
    static void load(const Json& j, V& v, LoadContext& c, const std::string& w) {
        if (!j.is_object()) c.fail(w, std::string("expected an object, found ") + j.type_name());
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Field<V>* found = nullptr;
            for (const auto& f : list().fields)
                if (f.name == it.key()) found = &f;
            if (!found) c.fail(w + "/" + it.key(), "unknown field \"" + it.key() + "\"");
            found->load(v, it.value(), c, w + "/" + it.key());
        }
    }
    static Json save(const V& v, SaveContext& c) {
        Json out = Json::object();
        for (const auto& f : list().fields) out[f.name] = f.save(v, c);
        return out;
    }
    static void copy(const V& s, V& d, CopyContext& c) {
        for (const auto& f : list().fields) f.copy(s, d, c);
    }
};

}  // namespace fp
