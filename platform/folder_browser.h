// The shell's folder browser: its allocator, item identifiers, the modal
// window and the messages it takes. What to ask for and what to keep is
// the caller's (ui/folder_browser's CDirDialog); a system without a shell
// has no allocator, so browsing ends at once with nothing chosen.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_handle.h"

namespace zor {

// The browser's flags: file-system folders only, file-system ancestors
// only, and the status line.
enum BrowseFlags : uint32_t {
  kBrowseReturnOnlyFsDirs = 0x1,
  kBrowseDontGoBelowDomain = 0x2,
  kBrowseStatusText = 0x4,
  kBrowseReturnFsAncestors = 0x8,
};

// The browser window while it is shown, as the caller's events drive it.
class FolderBrowserWindow {
 public:
  virtual ~FolderBrowserWindow() = default;
  virtual void SetSelection(const std::wstring& path) = 0;
  virtual void SetCaption(const std::wstring& text) = 0;
  virtual void SetStatusText(const std::wstring& text) = 0;
  virtual void EnableOk(bool enable) = 0;
  // Places the browser in the middle of its owner, kept on the owner's
  // screen.
  virtual void CenterOnOwner() = 0;
};

class FolderBrowser {
 public:
  // Item identifiers are opaque handles that the browser hands out and
  // frees; 0 is none.
  using Item = uintptr_t;
  struct Request {
    WindowHandle owner = 0;
    std::wstring title;  // the instruction above the tree
    uint32_t flags = 0;
    Item root = 0;
  };
  struct Choice {
    Item item = 0;  // 0: nothing chosen (cancelled)
    int imageIndex = 0;
    std::wstring displayName;
  };
  // What the browser reports while it runs (each answer is the callback's
  // return value, always 0 today).
  class Events {
   public:
    virtual ~Events() = default;
    virtual int OnBrowserInitialized(FolderBrowserWindow& window) = 0;
    virtual int OnBrowserSelChanged(FolderBrowserWindow& window, Item item) = 0;
  };

  virtual ~FolderBrowser() = default;
  // The shell's memory allocator, held until ReleaseAllocator.
  virtual bool GetAllocator();
  virtual void ReleaseAllocator();
  // A path into an item through the desktop folder.
  virtual bool ParseDisplayName(const std::wstring& path, Item* item);
  virtual void FreeItem(Item item);
  // Shows the modal browser, reporting to `events` with its window.
  virtual Choice Browse(const Request& request, Events& events);
  // The item's file-system path; false when it has none.
  virtual bool PathFromItem(Item item, std::wstring* path);
};

}  // namespace zor
