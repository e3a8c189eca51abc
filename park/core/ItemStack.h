#pragma once
// What a holder carries or piles up: the handles of its objects in order, index 0 at the bottom
// (taken first), new objects on top. The stack owns the list; holders lay it out and others go
// through put and take, so no one keeps a pointer into it. A routine that works on a stack holds
// a handle to the stack's holder and reaches the stack through it after each wait.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "core/ObjectType.h"
#include "platform/handle.h"

namespace fp {

template <class T>
class HandleStack {
public:
    using Item = Handle<T>;
    using Listener = std::function<void()>;

    // Seconds an object takes to move onto or off any stack in the park.
    static constexpr float moveTime = 0.1f;

    HandleStack() = default;
    HandleStack(std::initializer_list<Item> items) : items_(items) {}
    // A copy carries the same objects; whoever listened to the original does not hear the copy.
    HandleStack(const HandleStack& o) : items_(o.items_) {}
    HandleStack& operator=(const HandleStack& o) {
        items_ = o.items_;
        changed();
        return *this;
    }

    size_t size() const { return items_.size(); }
    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const Item& operator[](size_t index) const { return items_[index]; }
    const Item& back() const { return items_.back(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool contains(const T* object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }

    // Puts an object on top.
    void put(Item item) {
        items_.push_back(std::move(item));
        changed();
    }
    // Takes the object at `index` off; none past the top.
    Item take(size_t index) {
        if (index >= items_.size()) return {};
        Item taken = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        changed();
        return taken;
    }
    // Takes the top off; none when empty.
    Item takeTop() { return empty() ? Item{} : take(items_.size() - 1); }
    // Takes the topmost object that `fits` off; none when no object fits.
    template <class Fits>
    Item takeTopmost(Fits fits) {
        for (size_t i = items_.size(); i-- > 0;)
            if (T* candidate = items_[i].get(); candidate && fits(*candidate)) return take(i);
        return {};
    }
    // Takes that object off wherever it lies; false when it is not here.
    bool remove(const T* object) {
        const auto at = std::find(items_.begin(), items_.end(), object);
        if (at == items_.end()) return false;
        items_.erase(at);
        changed();
        return true;
    }
    // Forgets the entries on top whose object was destroyed, so the top is live or the stack empty.
    void dropGoneOnTop() {
        bool dropped = false;
        while (!items_.empty() && !items_.back()) {
            items_.pop_back();
            dropped = true;
        }
        if (dropped) changed();
    }
    // Forgets every entry whose object was destroyed.
    void dropGone() {
        if (std::erase_if(items_, [](const Item& h) { return !h; }) > 0) changed();
    }
    void clear() {
        if (items_.empty()) return;
        items_.clear();
        changed();
    }

    // The change signal: `listener` runs after every change of the contents.
    void onChange(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    void changed() const {
        for (const Listener& l : listeners_) l();
    }
    std::vector<Item> items_;
    std::vector<Listener> listeners_;
};

// A stack of carried objects: the player's and the workers' stacks, the pumps' piles, a slide's
// input, the ring pile of a raw source.
using ItemStack = HandleStack<ObjectType>;

}  // namespace fp
