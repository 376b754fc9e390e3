// Large zeroed buffers for the chart images: fresh anonymous pages, which
// come zeroed, aligned and advised as huge pages. A chart touches most of its
// image, and one fault for 2 MiB costs far less than 512 faults for 4 KiB.
#pragma once

#include <cstddef>

namespace cv {

class ZeroedPages {
 public:
  ZeroedPages() = default;
  // At least `bytes` zero bytes; Data() is null when they cannot be had.
  explicit ZeroedPages(std::size_t bytes);
  ~ZeroedPages();
  ZeroedPages(const ZeroedPages&) = delete;
  ZeroedPages& operator=(const ZeroedPages&) = delete;
  ZeroedPages(ZeroedPages&& o) noexcept { *this = static_cast<ZeroedPages&&>(o); }
  ZeroedPages& operator=(ZeroedPages&& o) noexcept;

  void* Data() const { return data_; }

 private:
  void* data_ = nullptr;
  std::size_t mapped_ = 0;
};

}  // namespace cv
