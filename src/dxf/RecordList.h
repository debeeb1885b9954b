#pragma once
// The doubly linked record list every record class is kept in. A list is reached
// through `current`; operations leave `current` where they stop. Records are never
// changed or removed one by one after they are appended, so they live in chunked
// storage with stable addresses and are freed together by Clear.

#include <cstddef>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace tovrin::dxf {

template <class T>
class RecordList {
public:
    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    // The record `current` points at, or null for an empty list.
    T* current = nullptr;

    // Adds a copy of `record` at the end; it becomes `current`. Its links are set
    // by the list.
    T& Append(T record) {
        T& added = storage_.emplace_back(std::move(record));
        added.next = nullptr;
        added.prev = last_;
        if (last_) last_->next = &added;
        else first_ = &added;
        last_ = &added;
        current = &added;
        if constexpr (requires { T::IndexKey(added); }) index_.try_emplace(T::IndexKey(added), &added);
        return added;
    }

    // Makes the first record `current`; nothing on an empty list.
    void Rewind() {
        if (current) current = first_;
    }

    // Destroys every record; `current` becomes null.
    void Clear() {
        index_.clear();
        storage_.clear();
        first_ = last_ = current = nullptr;
    }

    bool empty() const { return first_ == nullptr; }
    size_t count() const { return storage_.size(); }
    T* first() const { return first_; }
    T* last() const { return last_; }

    // The first record whose key (name) equals `key`, or null. Only for record
    // classes with a static IndexKey (Layer, Block).
    T* FindFirst(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : it->second;
    }

    // Forward iteration over the records in list order; does not move `current`.
    class Iterator {
    public:
        explicit Iterator(const T* p) : p_(p) {}
        const T& operator*() const { return *p_; }
        const T* operator->() const { return p_; }
        Iterator& operator++() {
            p_ = p_->next;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const T* p_;
    };
    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    std::deque<T> storage_;
    T* first_ = nullptr;
    T* last_ = nullptr;
    // Keys view the records' own shared name storage, which stays put.
    std::unordered_map<std::string_view, T*> index_;
};

}  // namespace tovrin::dxf
