#pragma once

#include "core/Messages.h"
#include "core/ZorString.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

// Fixed-length array that owns its elements and checks every index.
// The capacity always equals the count; the array is only ever recreated whole.
template <typename T>
class ZorContainer {
public:
    ZorContainer() = default;
    ZorContainer(const ZorContainer&) = delete;
    ZorContainer& operator=(const ZorContainer&) = delete;
    virtual ~ZorContainer() { delete[] storage; }

    // Copies count() elements from source into the array.
    virtual void copyFrom(const T* source) = 0;

    unsigned count() const { return elementCount; }
    T* data() { return storage; }
    const T* data() const { return storage; }

    T& operator[](unsigned index) { return storage[checked(index)]; }
    const T& operator[](unsigned index) const { return storage[checked(index)]; }

    T* begin() { return storage; }
    T* end() { return storage + elementCount; }
    const T* begin() const { return storage; }
    const T* end() const { return storage + elementCount; }

    // Replaces the elements by count default elements, copied from source when given.
    void create(unsigned count, const T* source) {
        release();
        if (count == 0) return;
        try {
            storage = new T[count];
        } catch (const std::bad_alloc&) {
            throw ZorString(msg::kArrayAllocation, 64, count);
        }
        elementCount = count;
        if (source != nullptr) copyFrom(source);
    }

    // Exchanges the elements of two containers without copying them.
    void swap(ZorContainer& other) noexcept {
        std::swap(elementCount, other.elementCount);
        std::swap(storage, other.storage);
    }

    void release() {
        delete[] storage;
        storage = nullptr;
        elementCount = 0;
    }

protected:
    void assign(const ZorContainer& other) {
        if (this == &other) return;
        create(other.elementCount, other.storage);
    }

private:
    unsigned checked(unsigned index) const {
        if (index >= elementCount) throw ZorString(msg::kIndexOutOfBounds, 64, index, elementCount);
        return index;
    }

    unsigned elementCount = 0;
    T* storage = nullptr;
};

// Elements are plain structures copied bitwise.
template <typename T>
class ClonableContainer : public ZorContainer<T> {
public:
    ClonableContainer() = default;
    explicit ClonableContainer(unsigned count, const T* source = nullptr) { this->create(count, source); }
    ClonableContainer(std::initializer_list<T> elements) {
        this->create(static_cast<unsigned>(elements.size()), elements.begin());
    }
    ClonableContainer(const ClonableContainer& other) : ZorContainer<T>() {
        this->create(other.count(), other.data());
    }
    ClonableContainer& operator=(const ClonableContainer& other) {
        this->assign(other);
        return *this;
    }

    void copyFrom(const T* source) override {
        std::memcpy(static_cast<void*>(this->data()), source, sizeof(T) * this->count());
    }
};

// Elements are objects with their own copy.
template <typename T>
class ObjContainer : public ZorContainer<T> {
public:
    ObjContainer() = default;
    explicit ObjContainer(unsigned count, const T* source = nullptr) { this->create(count, source); }
    ObjContainer(const ObjContainer& other) : ZorContainer<T>() { this->create(other.count(), other.data()); }
    ObjContainer& operator=(const ObjContainer& other) {
        this->assign(other);
        return *this;
    }

    void copyFrom(const T* source) override {
        T* target = this->data();
        for (unsigned i = 0; i < this->count(); ++i) target[i] = source[i];
    }
};

class StringArray : public ObjContainer<ZorString> {
public:
    StringArray(std::initializer_list<const char*> texts) {
        create(static_cast<unsigned>(texts.size()), nullptr);
        unsigned i = 0;
        for (const char* text : texts) data()[i++] = text;
    }
};

// Refers to objects owned elsewhere; destroying it leaves them alone.
template <typename T>
class PtrArray : public ClonableContainer<T*> {
public:
    using ClonableContainer<T*>::ClonableContainer;
};
