#pragma once
// The persistent key-value store: ints, floats and strings under text keys.
// Reading a key that is absent gives the caller's fallback. A value of another type reads as the
// type asked for where it stands for one exactly (3.0 and "3" are the int 3, 2 is the float 2, a
// number reads as its decimal text); otherwise it too gives the fallback (a store with a file says
// so, naming the key). Writes keep the type they are made with.
#include <memory>
#include <string>
#include <string_view>

namespace fp {

class Store {
public:
    virtual ~Store() = default;
    virtual int getInt(std::string_view key, int absent) = 0;
    virtual float getFloat(std::string_view key, float absent) = 0;
    virtual std::string getString(std::string_view key, std::string_view absent) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // Erases every key. A store with a file writes the clear together with the writes that
    // follow it in the same frame, so the file never holds the empty store in between.
    virtual void clear() = 0;
    virtual bool has(std::string_view key) = 0;
    // The engine calls this at the end of every frame. A store that keeps its writes for a few
    // frames and writes them out together does that here; the others do nothing.
    virtual void frameDone() {}
    // Writes out at once whatever is kept. False when some progress could not be written (the
    // disk is full): it is still kept, and a later call or write tries again.
    virtual bool flush() { return true; }
};

// In memory, for tests and for runs that keep nothing.
std::unique_ptr<Store> makeMemoryStore();

}  // namespace fp
