/*
 * Turns C++ types known at compile time into TypeInfo descriptions that point at one another at
 * run time. GetType hands the registry a typeid and the address of BuildType, which picks a branch
 * by traits and concepts, installs an adapter that works on values through void pointers, and
 * resolves the types it refers to through TypeBuilder. Record types add their fields through
 * FieldList. A build runs with the registry's lock held, and std::mutex is not recursive, so code
 * inside a build must use TypeBuilder and not go back to GetType.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "storage/binaryjson/Number.h"
#include "storage/binaryjson/TypeInfo.h"

namespace MetaEngine::StorageData {

class TypeSerialization;
class TypeBuilder;
template <class T>
class FieldList;

template <class T>
void BuildType(TypeInfo& info, TypeBuilder& builder);

// The registry of type descriptions that a reader and a writer share. A
// description is built on first use, under the one lock, and kept for the
// life of the registry.
class TypeDescription {
public:
    using BuildFunction = void (*)(TypeInfo&, TypeBuilder&);

    // Defined out of line, like the destructor: TypeSerialization is only declared here, and
    // std::unique_ptr needs the complete type to destroy the handlers.
    TypeDescription();
    ~TypeDescription();
    TypeDescription(const TypeDescription&) = delete;
    TypeDescription& operator=(const TypeDescription&) = delete;

    // The description of T (std::nullptr_t gives the null description).
    template <class T>
    const TypeInfo& GetType() {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, std::nullptr_t>) {
            return _nullTypeInfo;
        } else {
            // const int& and int have become the same U by now and share one description. Passing
            // BuildType as a plain function pointer keeps the registry itself free of templates.
            return GetType(typeid(U), &BuildType<U>);
        }
    }
    const TypeInfo& GetType(std::type_index type, BuildFunction build);
    const TypeInfo& NullTypeInfo() const { return _nullTypeInfo; }

    // The handler that writes values of this description.
    const TypeSerialization& Get(const TypeInfo& info) const;
    // The first handler, in table order, that reads this tag; none for an unknown tag.
    const TypeSerialization* Get(std::uint8_t code) const { return _byCode[code]; }

    // The tag of a dictionary key type (an enumeration's underlying type in its place).
    static std::uint8_t GetCodeByPrimitiveType(const TypeInfo& type);

private:
    friend class TypeBuilder;
    // Expects _sync to be held already; TypeBuilder calls it in the middle of a build, when the
    // same thread must not lock again.
    TypeInfo& GetTypeLocked(std::type_index type, BuildFunction build);

    std::mutex _sync;
    // Descriptions point at each other with raw pointers and callers hold references, so each has
    // its own allocation, which stays put while the map grows.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> _descriptions;
    std::array<std::unique_ptr<TypeSerialization>, kTypeValueCount> _serializations;
    // One slot for each value of a byte, so a tag needs no range check before indexing; slots
    // without a handler stay null.
    std::array<const TypeSerialization*, 256> _byCode{};
    TypeInfo _nullTypeInfo;
};

// Hands out the descriptions that a description being built refers to; runs
// with the registry's lock held.
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDescription& description) : _description(description) {}

    template <class U>
    const TypeInfo* Resolve() {
        return &_description.GetTypeLocked(typeid(U), &BuildType<U>);
    }
    TypeDescription& Description() { return _description; }

private:
    TypeDescription& _description;
};

// The readable name of a C++ type, for descriptions and messages.
std::string DemangledName(const std::type_info& type);

// What a record type declares about its stored fields. A record type T is
// described by a free function found next to it:
//
//     inline void DescribeFields(MetaEngine::StorageData::FieldList<T>& fields) {
//         fields.Field("MusicOn", &T::MusicOn).Field("SoundsOn", &T::SoundsOn);
//     }
//
// listing its public fields in declaration order with their names.
template <class T>
class FieldList {
public:
    FieldList(TypeBuilder& builder, TypeInfo& info) : _builder(builder), _info(info) {}

    // Owner is deduced apart from T because &T::Member of an inherited field has the type U
    // Base::*; the constraint then admits T itself and its bases.
    template <class U, class Owner>
    requires std::is_base_of_v<Owner, T> FieldList& Field(std::string name, U Owner::*member) {
        FieldInfo field;
        field.Name = std::move(name);
        field.FieldType = _builder.template Resolve<U>();
        // The pointer must be the address of a whole T. It is cast to T first, so for an inherited
        // field the compiler applies the offset of the base class.
        field.Access = [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); };
        _info.AddField(std::move(field));
        return *this;
    }

private:
    TypeBuilder& _builder;
    TypeInfo& _info;
};

namespace TypeTraits {

template <class T>
struct List : std::false_type {};
template <class E, class A>
struct List<std::vector<E, A>> : std::true_type {
    using Element = E;
};

template <class T>
struct Map : std::false_type {};
template <class K, class V, class C, class A>
struct Map<std::map<K, V, C, A>> : std::true_type {
    using Key = K;
    using Value = V;
};
template <class K, class V, class H, class E, class A>
struct Map<std::unordered_map<K, V, H, E, A>> : std::true_type {
    using Key = K;
    using Value = V;
};

template <class T>
struct Nullable : std::false_type {};
template <class U>
struct Nullable<std::optional<U>> : std::true_type {
    using Inner = U;
};
template <class U>
struct Nullable<std::shared_ptr<U>> : std::true_type {
    using Inner = U;
};

// Plain char, wchar_t, char8_t and char32_t are left out although they are integral; signed char
// and unsigned char stay in as one-byte numbers.
template <class T>
concept Primitive = std::is_same_v<T, bool> || std::is_same_v<T, char16_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> ||(std::is_integral_v<T> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
                                 !std::is_same_v<T, char8_t> && !std::is_same_v<T, char32_t>);

// DescribeFields is found through its argument: the namespace of T is associated with
// FieldList<T>, so a free function beside T is seen without being named here.
template <class T>
concept Record = std::is_class_v<T> && requires(FieldList<T>& fields) {
    DescribeFields(fields);
};

template <class T>
concept Key = Primitive<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;

// bool and char16_t are tested before the sizes, or they would come out as Byte and UInt16. The
// other integers are classed by width and sign: std::int16_t has size 2 and is signed, giving
// Int16, while long gives Int32 or Int64 depending on the platform.
template <class T>
constexpr PrimitiveKind KindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return PrimitiveKind::Bool;
    else if constexpr (std::is_same_v<T, char16_t>)
        return PrimitiveKind::Char;
    else if constexpr (std::is_same_v<T, float>)
        return PrimitiveKind::Float;
    else if constexpr (std::is_same_v<T, double>)
        return PrimitiveKind::Double;
    else if constexpr (sizeof(T) == 1)
        return std::is_signed_v<T> ? PrimitiveKind::SByte : PrimitiveKind::Byte;
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? PrimitiveKind::Int16 : PrimitiveKind::UInt16;
    else if constexpr (sizeof(T) == 4)
        return std::is_signed_v<T> ? PrimitiveKind::Int32 : PrimitiveKind::UInt32;
    else
        return std::is_signed_v<T> ? PrimitiveKind::Int64 : PrimitiveKind::UInt64;
}

// Depends on the template parameter, so the assertion that uses it fires only when BuildType is
// instantiated for an unsupported type; a literal false could be rejected while the template is
// merely parsed.
template <class>
inline constexpr bool kUnsupported = false;

}  // namespace TypeTraits

namespace Adapters {

template <class T>
class Value : public TypeAdapter {
public:
    static_assert(std::is_default_constructible_v<T>, "stored types need a constructor without arguments");
    std::shared_ptr<void> Create() const override { return std::make_shared<T>(); }
    void Reset(void* value) const override { *static_cast<T*>(value) = T{}; }
};

template <class T>
class Arithmetic final : public Value<T> {
public:
    Number LoadNumber(const void* value) const override { return ToNumber(*static_cast<const T*>(value)); }
    bool StoreNumber(void* value, const Number& n) const override { return ConvertNumber(n, *static_cast<T*>(value)); }
};

template <class E>
class Enumeration final : public Value<E> {
    using U = std::underlying_type_t<E>;

public:
    Number LoadNumber(const void* value) const override {
        return ToNumber(static_cast<U>(*static_cast<const E*>(value)));
    }
    bool StoreNumber(void* value, const Number& n) const override {
        // The conversion goes through a local of the underlying type, so on failure the
        // enumeration keeps its former value. The test is whether the number fits that type, not
        // whether an enumerator has it.
        U u{};
        if (!ConvertNumber(n, u)) return false;
        *static_cast<E*>(value) = static_cast<E>(u);
        return true;
    }
};

template <class U>
class Optional final : public Value<std::optional<U>> {
    using T = std::optional<U>;

public:
    bool IsNull(const void* value) const override { return !static_cast<const T*>(value)->has_value(); }
    // Needs a holder that has a value, so IsNull has to be asked first.
    const void* Deref(const void* value) const override { return &**static_cast<const T*>(value); }
    void* Emplace(void* value) const override { return &static_cast<T*>(value)->emplace(); }
    void SetNull(void* value) const override { static_cast<T*>(value)->reset(); }
};

template <class U>
class Shared final : public Value<std::shared_ptr<U>> {
    using T = std::shared_ptr<U>;

public:
    bool IsNull(const void* value) const override { return !*static_cast<const T*>(value); }
    const void* Deref(const void* value) const override { return static_cast<const T*>(value)->get(); }
    void* Emplace(void* value) const override {
        auto& holder = *static_cast<T*>(value);
        // A new object replaces the pointer and the old object is not overwritten, so other owners
        // of the old one see no change.
        holder = std::make_shared<U>();
        return holder.get();
    }
    void SetNull(void* value) const override { static_cast<T*>(value)->reset(); }
};

template <class L>
class List final : public Value<L> {
    using E = typename TypeTraits::List<L>::Element;

public:
    std::size_t Count(const void* value) const override { return static_cast<const L*>(value)->size(); }
    void Clear(void* value, std::size_t expected) const override {
        auto& list = *static_cast<L*>(value);
        list.clear();
        list.reserve(expected);
    }
    void ForEachElement(const void* value, FunctionRef<void(const void*)> visit) const override {
        for (const auto& element : *static_cast<const L*>(value)) {
            // std::vector<bool> may pack its elements as bits, which leaves no bool to point at.
            // The visitor gets a local copy whose address holds only for that call.
            if constexpr (std::is_same_v<E, bool>) {
                bool copy = element;
                visit(&copy);
            } else {
                visit(&element);
            }
        }
    }
    // The element is filled on its own and moved in afterwards, so if fill throws, the list stays
    // as it was.
    void Append(void* value, FunctionRef<void(void*)> fill) const override {
        E element{};
        fill(&element);
        static_cast<L*>(value)->push_back(std::move(element));
    }
};

template <class M>
class Map final : public Value<M> {
    using K = typename TypeTraits::Map<M>::Key;
    using V = typename TypeTraits::Map<M>::Value;

public:
    std::size_t Count(const void* value) const override { return static_cast<const M*>(value)->size(); }
    void Clear(void* value, std::size_t) const override { static_cast<M*>(value)->clear(); }
    void ForEachEntry(const void* value, FunctionRef<void(const void*, const void*)> visit) const override {
        for (const auto& [key, item] : *static_cast<const M*>(value)) visit(&key, &item);
    }
    // The key is known only after fill has run, so the value is filled too before a duplicate
    // shows. emplace then leaves the existing entry in place and reports false.
    bool Insert(void* value, FunctionRef<void(void*, void*)> fill) const override {
        K key{};
        V item{};
        fill(&key, &item);
        return static_cast<M*>(value)->emplace(std::move(key), std::move(item)).second;
    }
};

}  // namespace Adapters

template <class T>
void BuildType(TypeInfo& info, TypeBuilder& builder) {
    info.Type = std::type_index(typeid(T));
    if constexpr (TypeTraits::Nullable<T>::value) {
        using U = typename TypeTraits::Nullable<T>::Inner;
        // Emplace returns a void pointer through which the value is filled, and a pointer to const
        // does not convert to that.
        static_assert(!std::is_const_v<U>, "a stored holder needs a mutable value");
        if constexpr (std::is_same_v<T, std::optional<U>>) {
            info.SetAdapter(std::make_unique<Adapters::Optional<U>>());
        } else {
            info.SetAdapter(std::make_unique<Adapters::Shared<U>>());
        }
        const TypeInfo* inner = builder.Resolve<U>();
        info.Nullable = true;
        info.NullableInner = inner;
        // Kind and name come from the inner type; other details, such as Primitive, ElementType
        // and Fields, keep their defaults here and are reached through NullableInner.
        info.TypeValue = inner->TypeValue;
        info.Name = inner->Name;
    } else if constexpr (TypeTraits::Primitive<T>) {
        info.TypeValue = TypeValue::Primitive;
        info.Primitive = TypeTraits::KindOf<T>();
        info.Name = PrimitiveKindName(info.Primitive);
        info.SetAdapter(std::make_unique<Adapters::Arithmetic<T>>());
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        static_assert(TypeTraits::Primitive<U> && !std::is_same_v<U, bool>, "enumerations need an integer type");
        info.TypeValue = TypeValue::Enum;
        info.Name = DemangledName(typeid(T));
        info.SetAdapter(std::make_unique<Adapters::Enumeration<T>>());
        info.EnumUnderlyingType = builder.Resolve<U>();
        // Copied so that writing an enumeration can choose a number tag straight from its own
        // description.
        info.Primitive = info.EnumUnderlyingType->Primitive;
    } else if constexpr (std::is_same_v<T, std::string>) {
        info.TypeValue = TypeValue::String;
        info.Name = "string";
        info.SetAdapter(std::make_unique<Adapters::Value<T>>());
    } else if constexpr (TypeTraits::List<T>::value) {
        using E = typename TypeTraits::List<T>::Element;
        info.TypeValue = TypeValue::List;
        info.SetAdapter(std::make_unique<Adapters::List<T>>());
        info.ElementType = builder.Resolve<E>();
        // Names grow from the inside out, so the element is resolved first:
        // std::vector<std::vector<std::string>> becomes list<list<string>>.
        info.Name = "list<" + info.ElementType->Name + ">";
    } else if constexpr (TypeTraits::Map<T>::value) {
        using K = typename TypeTraits::Map<T>::Key;
        using V = typename TypeTraits::Map<T>::Value;
        static_assert(TypeTraits::Key<K>, "dictionary keys must be numbers, enumerations or strings");
        info.TypeValue = TypeValue::Dictionary;
        info.SetAdapter(std::make_unique<Adapters::Map<T>>());
        info.KeyType = builder.Resolve<K>();
        info.ValueType = builder.Resolve<V>();
        info.Name = "dictionary<" + info.KeyType->Name + ", " + info.ValueType->Name + ">";
    } else if constexpr (TypeTraits::Record<T>) {
        info.TypeValue = TypeValue::Object;
        // Kind, name and adapter are set before the fields are listed because a field may lead
        // back to T: the description of a std::shared_ptr<T> member copies its kind and name from
        // T's.
        info.Name = DemangledName(typeid(T));
        info.SetAdapter(std::make_unique<Adapters::Value<T>>());
        FieldList<T> fields(builder, info);
        DescribeFields(fields);
    } else {
        static_assert(TypeTraits::kUnsupported<T>,
                      "this type cannot be stored: give it a DescribeFields(FieldList<T>&) function");
    }
}

}  // namespace MetaEngine::StorageData
