#pragma once
// Intrusive reference counting for every scene-graph object.
//
// An object starts with one reference owned by whoever called `new`.
// Factories call autorelease() so that the caller gets an object that lives
// until the end of the current frame unless someone retains it.
namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    // Adds one owner.
    void retain();
    // Drops one owner; the object is deleted when the last owner lets go.
    void release();
    // Hands the caller's reference to the current autorelease pool, which
    // releases it when the pool is drained at the end of the frame.
    Ref* autorelease();
    // Number of owners right now (pool entries count as owners).
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int _referenceCount = 1;
};

// Factory helper: constructs T, runs init(args...) and hands back an
// autoreleased object, or nullptr when init fails.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* obj = new T();
    if (obj->init(static_cast<Args&&>(args)...)) {
        obj->autorelease();
        return obj;
    }
    delete obj;
    return nullptr;
}

}  // namespace eng
