// rectlist.h - the rectangles of a region: the first few kept inline.
//
// Nearly every region the window system makes (a window's visible part, what it has to paint, a
// presentation space's clip) is one rectangle or a handful; keeping those without a heap block
// spares a start-up hundreds of allocations. More than kInline move to the heap.
#ifndef PM_RECTLIST_H
#define PM_RECTLIST_H

#include <algorithm>
#include <cstddef>
#include <new>

#include "pm.h"

namespace pm {

class RectList {
public:
    static constexpr size_t kInline = 4;

    RectList() = default;
    RectList(const RectList& other) { append(other.begin(), other.end()); }
    RectList(RectList&& other) noexcept { take(other); }
    RectList& operator=(const RectList& other) {
        if (this != &other) {
            clear();
            append(other.begin(), other.end());
        }
        return *this;
    }
    RectList& operator=(RectList&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~RectList() { release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const RECTL* begin() const { return data_; }
    const RECTL* end() const { return data_ + size_; }
    RECTL* begin() { return data_; }
    RECTL* end() { return data_ + size_; }
    const RECTL& operator[](size_t i) const { return data_[i]; }
    RECTL& operator[](size_t i) { return data_[i]; }

    void clear() { size_ = 0; }
    void shrink(size_t n) { size_ = std::min(size_, n); }  // keeps the first n
    void reserve(size_t n) {
        if (n <= capacity_) return;
        RECTL* bigger = static_cast<RECTL*>(::operator new(n * sizeof(RECTL)));
        std::copy(begin(), end(), bigger);
        if (data_ != inline_) ::operator delete(data_);
        data_ = bigger;
        capacity_ = n;
    }
    void push_back(const RECTL& r) {
        if (size_ == capacity_) {
            const RECTL copy = r;  // r may live in the storage that is about to move
            reserve(capacity_ * 2);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = r;
    }
    void append(const RECTL* first, const RECTL* last) {  // from another list or array, not this one
        const size_t n = size_t(last - first);
        reserve(size_ + n);
        std::copy(first, last, data_ + size_);
        size_ += n;
    }
private:
    void release() {
        if (data_ != inline_) ::operator delete(data_);
        data_ = inline_;
        capacity_ = kInline;
        size_ = 0;
    }
    // Leaves other empty and inline.
    void take(RectList& other) {
        if (other.data_ == other.inline_) {
            std::copy(other.begin(), other.end(), inline_);
            data_ = inline_;
            capacity_ = kInline;
        } else {
            data_ = other.data_;
            capacity_ = other.capacity_;
        }
        size_ = other.size_;
        other.data_ = other.inline_;
        other.capacity_ = kInline;
        other.size_ = 0;
    }

    RECTL* data_ = inline_;
    size_t size_ = 0;
    size_t capacity_ = kInline;
    RECTL inline_[kInline];
};

}  // namespace pm

#endif
