#pragma once
#include <cstddef>
#include <vector>

// The resting objects of one pool, first in, first out, in storage that is kept: taking the
// front only moves a mark, so a warm pool allocates nothing. Read like a std::deque.
template <typename T>
class RestingQueue {
public:
    bool empty() const { return first_ == items_.size(); }
    size_t size() const { return items_.size() - first_; }
    T front() const { return items_[first_]; }
    void pop_front() {
        if (++first_ == items_.size()) clear();
    }
    void push_back(T item) {
        // Entries already taken make room before the storage would have to grow.
        if (first_ > 0 && items_.size() == items_.capacity()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first_));
            first_ = 0;
        }
        items_.push_back(item);
    }
    void clear() {
        items_.clear();
        first_ = 0;
    }
    auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(first_); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
    size_t first_ = 0;
};
