#pragma once
// One polyline or hatch vertex and the shared, growable vertex array.

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovrin::dxf {

struct MyPoint {
    float x = 0;
    float y = 0;
    // Tangent of a quarter of the included angle of the segment to the next
    // vertex; 0 is straight, negative runs clockwise (DXF group 42).
    float bulge = 0;
    bool operator==(const MyPoint&) const = default;
};

class DynArrayException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Element access outside 0 <= index < count.
class DynArrayOutOfRange : public DynArrayException {
public:
    DynArrayOutOfRange(int index, int count)
        : DynArrayException("index " + std::to_string(index) + " is out of range (count " +
                            std::to_string(count) + ")"),
          index(index), count(count) {}
    int index;
    int count;
};

// A reference-counted array: copying a value shares the elements; the last value
// to let go frees them. SetLength never changes what another value sees: storage
// shared with another value is copied first.
template <class T>
class DynamicArray {
public:
    int count() const { return data_ ? int(data_->size()) : 0; }
    // count - 1, and 0 for an empty array.
    int lastIndex() const { return count() > 0 ? count() - 1 : 0; }
    bool empty() const { return count() == 0; }

    // New elements are value-initialised (a vertex nobody fills lies at 0, 0).
    // A negative length is taken as 0; 0 releases the storage.
    void SetLength(int n) {
        if (n <= 0) {
            data_.reset();
            return;
        }
        if (!data_) {
            data_ = std::make_shared<std::vector<T>>(size_t(n));
        } else if (data_.use_count() == 1) {
            data_->resize(size_t(n));
        } else {
            auto fresh = std::make_shared<std::vector<T>>(size_t(n));
            const size_t keep = std::min(data_->size(), size_t(n));
            std::copy(data_->begin(), data_->begin() + keep, fresh->begin());
            data_ = std::move(fresh);
        }
    }

    // Range-checked element access; throws DynArrayOutOfRange.
    T& operator[](int i) {
        check(i);
        return (*data_)[size_t(i)];
    }
    const T& operator[](int i) const {
        check(i);
        return (*data_)[size_t(i)];
    }
    T& at(int i) { return (*this)[i]; }
    const T& at(int i) const { return (*this)[i]; }

    // How many values share the storage (0 without storage); for tests.
    long shareCount() const { return data_ ? data_.use_count() : 0; }

    // Unchecked views for painters and writers that walk the whole array.
    const T* begin() const { return data_ ? data_->data() : nullptr; }
    const T* end() const { return data_ ? data_->data() + data_->size() : nullptr; }

private:
    void check(int i) const {
        if (i < 0 || i >= count()) throw DynArrayOutOfRange(i, count());
    }
    std::shared_ptr<std::vector<T>> data_;
};

}  // namespace tovrin::dxf
