#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Smart_ptr {

namespace detail {
// The shared holder: the count and the object; pfnDelete deletes both, the object through the type it
// was made as.
struct Holder {
    int32_t nCount;
    void* pObject;
    void (*pfnDelete)(Holder*);
};
} // namespace detail

// Reference-counted handle of the program models. Elements hold handles to each other (connectors
// and their element lists), so the count is a plain integer and the owners break the cycles.
// A handle to a derived class and one to its base made from it share one holder.
template <class T> class SmartPtr {
    template <class U> friend class SmartPtr;

    using Holder = detail::Holder;

public:
    SmartPtr() = default;
    SmartPtr(std::nullptr_t) {}
    // Takes ownership of a new object.
    explicit SmartPtr(T* p) {
        if (p != nullptr) {
            m_pHolder = new Holder{1, p, [](Holder* h) {
                                       delete static_cast<T*>(h->pObject);
                                       delete h;
                                   }};
            m_pObject = p;
        }
    }
    // A new object with its holder in one allocation: the count lies beside the object, and a model of
    // many small objects costs one allocation each instead of two.
    template <class... Args> static SmartPtr Make(Args&&... args) {
        struct Block {
            Holder holder;
            alignas(T) unsigned char storage[sizeof(T)];
        };
        auto* block = new Block;
        T* p = nullptr;
        try {
            p = ::new (static_cast<void*>(block->storage)) T(std::forward<Args>(args)...);
        } catch (...) {
            delete block;
            throw;
        }
        block->holder = Holder{1, p, [](Holder* h) {
                                   static_cast<T*>(h->pObject)->~T();
                                   delete reinterpret_cast<Block*>(h); // the holder opens the block
                               }};
        SmartPtr made;
        made.m_pHolder = &block->holder;
        made.m_pObject = p;
        return made;
    }
    SmartPtr(const SmartPtr& other) : m_pHolder(other.m_pHolder), m_pObject(other.m_pObject) { AddRef(); }
    SmartPtr(SmartPtr&& other) noexcept
        : m_pHolder(std::exchange(other.m_pHolder, nullptr)),
          m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> SmartPtr(const SmartPtr<U>& other)
        : m_pHolder(other.m_pHolder), m_pObject(other.m_pObject) {
        AddRef();
    }
    ~SmartPtr() { Release(); }

    SmartPtr& operator=(const SmartPtr& other) {
        SmartPtr copy(other);
        Swap(copy);
        return *this;
    }
    SmartPtr& operator=(SmartPtr&& other) noexcept {
        SmartPtr moved(std::move(other));
        Swap(moved);
        return *this;
    }
    SmartPtr& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    // A handle of another class to the same object, sharing its count; empty when the object is not a T.
    template <class U> static SmartPtr DynamicCast(const SmartPtr<U>& other) {
        SmartPtr result;
        if (T* p = dynamic_cast<T*>(other.m_pObject)) {
            result.m_pHolder = other.m_pHolder;
            result.m_pObject = p;
            result.AddRef();
        }
        return result;
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool IsNull() const { return m_pObject == nullptr; }
    int32_t GetCount() const { return m_pHolder != nullptr ? m_pHolder->nCount : 0; }

    template <class U> bool operator==(const SmartPtr<U>& other) const {
        return static_cast<const void*>(m_pObject) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }
    template <class U> bool operator<(const SmartPtr<U>& other) const {
        return static_cast<const void*>(m_pObject) < static_cast<const void*>(other.get());
    }
    template <class U> bool operator>(const SmartPtr<U>& other) const { return other < *this; }

private:
    void AddRef() {
        if (m_pHolder != nullptr)
            ++m_pHolder->nCount;
    }
    void Release() {
        Holder* holder = std::exchange(m_pHolder, nullptr);
        m_pObject = nullptr;
        if (holder != nullptr && --holder->nCount == 0)
            holder->pfnDelete(holder);
    }
    void Swap(SmartPtr& other) noexcept {
        std::swap(m_pHolder, other.m_pHolder);
        std::swap(m_pObject, other.m_pObject);
    }

    Holder* m_pHolder = nullptr;
    T* m_pObject = nullptr;
};

} // namespace Smart_ptr
