/*
 * Maps anonymous zero pages, rounded up to whole 2 MiB pages, starting on a 2 MiB boundary and
 * advised as huge pages; the destructor and move assignment unmap them.
 */
#include "canvas/zeroed_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace cv {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}  // namespace

ZeroedPages::ZeroedPages(std::size_t bytes) {
  if (bytes == 0) return;
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  // One extra huge page of slack guarantees an aligned start inside the mapping.
  const std::size_t span = rounded + kHugePage;
  void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  // Keep the aligned part only.
  auto* base = static_cast<std::uint8_t*>(p);
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  // head is the distance to the next boundary, so a mapping starting 1 MiB past one gets a 1 MiB
  // head; the head and the surplus tail are then unmapped.
  const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
  if (head > 0) ::munmap(base, head);
  if (span - head > rounded) ::munmap(base + head + rounded, span - head - rounded);
  data_ = base + head;
  mapped_ = rounded;
  ::madvise(data_, rounded, MADV_HUGEPAGE);
}

ZeroedPages::~ZeroedPages() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
}

ZeroedPages& ZeroedPages::operator=(ZeroedPages&& o) noexcept {
  if (this == &o) return *this;
  // Except on self-move, the old mapping is released before the other's is taken.
  if (data_ != nullptr) ::munmap(data_, mapped_);
  data_ = o.data_;
  mapped_ = o.mapped_;
  o.data_ = nullptr;
  o.mapped_ = 0;
  return *this;
}

}  // namespace cv
