#pragma once
// Handles: references to scene objects and components that read as none once the target is
// destroyed, so no reference held by game code can dangle.
#include <memory>
#include <type_traits>

namespace fp {

// Base of everything a handle can point at. The token lives exactly as long as the object.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : token_(std::make_shared<char>(0)) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() = default;
    const std::shared_ptr<char>& lifetimeToken() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { reset(p); }
    Handle(T& p) { reset(&p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& o) {
        reset(o.get());
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? std::weak_ptr<char>(static_cast<const Lifetime*>(p)->lifetimeToken()) : std::weak_ptr<char>();
    }
    Handle& operator=(T* p) {
        reset(p);
        return *this;
    }
    Handle& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace fp
