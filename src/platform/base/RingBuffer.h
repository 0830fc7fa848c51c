#pragma once
#include <cstddef>
#include <vector>

namespace platform {

// The last `capacity` entries written, oldest first. Slots are reused in place once the ring
// is full or cleared, so a record whose strings fit the slot's old ones allocates nothing.
template <typename T>
class RingBuffer {
public:
    // The slots are reserved at once: a ring that is still filling allocates only for strings.
    explicit RingBuffer(size_t capacity) : capacity_(capacity) { slots_.reserve(capacity); }

    // Hands the slot of the new entry to `fill`, which overwrites every field of it.
    template <typename Fill>
    void Push(Fill&& fill) {
        if (count_ < capacity_) {
            if (slots_.size() <= count_) slots_.emplace_back();
            fill(slots_[(first_ + count_) % capacity_]);
            ++count_;
            return;
        }
        fill(slots_[first_]);
        first_ = (first_ + 1) % capacity_;
    }

    // Every entry kept, oldest first.
    std::vector<T> Entries() const {
        std::vector<T> entries;
        entries.reserve(count_);
        ForEach([&entries](const T& entry) { entries.push_back(entry); });
        return entries;
    }

    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (size_t i = 0; i < count_; ++i) visit(slots_[(first_ + i) % capacity_]);
    }

    void Clear() {
        first_ = 0;
        count_ = 0;
    }

private:
    size_t capacity_;
    std::vector<T> slots_;
    size_t first_ = 0;
    size_t count_ = 0;
};

}  // namespace platform
