// Process-wide pools of reusable arrays, one per element type, so that scratch space
// for list operations, screens and expansions is borrowed instead of allocated each time.
//
// Renting gives an array at least as long as asked, possibly longer and still holding
// values of an earlier use: the borrower uses only the prefix it fills. A PoolLease gives
// the array back when it goes out of scope, on every way out, cleared first if asked.
// The program runs on one thread, so the pools take no locks.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>

namespace Quillet::Lib {

enum class ClearOnReturn : bool { No = false, Yes = true };

template <class T> class SharedPool;

template <class T> class [[nodiscard]] PoolLease {
public:
    PoolLease() = default;
    PoolLease(const PoolLease&) = delete;
    PoolLease& operator=(const PoolLease&) = delete;
    PoolLease(PoolLease&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), length_(std::exchange(other.length_, 0)), clear_(other.clear_) {}
    PoolLease& operator=(PoolLease&& other) noexcept {
        if (this != &other) {
            Return();
            data_ = std::exchange(other.data_, nullptr);
            length_ = std::exchange(other.length_, 0);
            clear_ = other.clear_;
        }
        return *this;
    }
    ~PoolLease() { Return(); }

    [[nodiscard]] T* Data() const noexcept { return data_; }
    [[nodiscard]] std::size_t Length() const noexcept { return length_; }
    [[nodiscard]] std::span<T> Span() const noexcept { return {data_, length_}; }
    [[nodiscard]] std::span<T> First(std::size_t count) const noexcept { return {data_, count}; }
    T& operator[](std::size_t i) const noexcept { return data_[i]; }
    explicit operator bool() const noexcept { return data_ != nullptr; }

    // Gives the array back now instead of at the end of the scope.
    void Return() noexcept;

private:
    friend class SharedPool<T>;
    PoolLease(T* data, std::size_t length, ClearOnReturn clear) noexcept : data_(data), length_(length), clear_(clear) {}

    T* data_ = nullptr;
    std::size_t length_ = 0;
    ClearOnReturn clear_ = ClearOnReturn::No;
};

// Arrays are kept in buckets of power-of-two lengths, a few per bucket; longer requests
// than the largest bucket are allocated and freed each time.
template <class T> class SharedPool {
public:
    static SharedPool& Instance() {
        static SharedPool pool;
        return pool;
    }

    PoolLease<T> Rent(std::size_t minimumLength, ClearOnReturn clear = ClearOnReturn::No) {
        if (minimumLength == 0) return {};
        std::size_t length = std::bit_ceil(minimumLength < kSmallest ? kSmallest : minimumLength);
        if (length > kLargest) return {new T[minimumLength](), minimumLength, clear};
        Bucket& bucket = buckets_[BucketIndex(length)];
        if (bucket.count > 0) return {bucket.free[--bucket.count].release(), length, clear};
        return {new T[length](), length, clear};
    }

    SharedPool(const SharedPool&) = delete;
    SharedPool& operator=(const SharedPool&) = delete;

private:
    friend class PoolLease<T>;
    static constexpr std::size_t kSmallest = 16;
    static constexpr std::size_t kLargest = std::size_t{1} << 24;
    static constexpr std::size_t kPerBucket = 8;

    struct Bucket {
        std::array<std::unique_ptr<T[]>, kPerBucket> free;
        std::size_t count = 0;
    };

    SharedPool() = default;

    static std::size_t BucketIndex(std::size_t length) noexcept {
        return static_cast<std::size_t>(std::countr_zero(length) - std::countr_zero(kSmallest));
    }

    void Give(T* data, std::size_t length) noexcept {
        std::unique_ptr<T[]> owned(data);
        if (!std::has_single_bit(length) || length < kSmallest || length > kLargest) return;
        Bucket& bucket = buckets_[BucketIndex(length)];
        if (bucket.count < kPerBucket) bucket.free[bucket.count++] = std::move(owned);
    }

    std::array<Bucket, 32> buckets_{};
};

template <class T> void PoolLease<T>::Return() noexcept {
    if (data_ == nullptr) return;
    if (clear_ == ClearOnReturn::Yes) {
        // Destroy and rebuild, so that an owning element also lets go of its memory.
        for (std::size_t i = 0; i < length_; ++i) {
            std::destroy_at(data_ + i);
            std::construct_at(data_ + i);
        }
    }
    SharedPool<T>::Instance().Give(std::exchange(data_, nullptr), std::exchange(length_, 0));
}

template <class T> PoolLease<T> Rent(std::size_t minimumLength, ClearOnReturn clear = ClearOnReturn::No) {
    return SharedPool<T>::Instance().Rent(minimumLength, clear);
}

} // namespace Quillet::Lib
