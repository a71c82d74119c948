// The directory picker template as the built executable carries it, read
// back with the platform's own resource functions.
#include <windows.h>

#include <string.h>

#include <string>
#include <vector>

#include "tests/wine/support/wine_support.h"

namespace qvtest {
namespace {

struct Item {
  uint16_t id;
  uint16_t classAtom;
  const wchar_t* text;
  uint32_t style;
  int16_t x, y, cx, cy;
};

const Item kItems[14] = {
    {0x442, 0x82, L"File &Name:", 0x50020000, -98, 6, 76, 9},
    {0x480, 0x81, L"", 0x50810480, -98, 16, 90, 12},
    {0x460, 0x83, L"", 0x50A11053, -98, 32, 90, 68},
    {0xFFFF, 0x82, L"&Directories:", 0x50020000, 6, 6, 130, 9},
    {0x440, 0x82, L"", 0x50020080, 6, 18, 130, 9},
    {0x461, 0x83, L"", 0x50A11053, 6, 32, 130, 104},
    {0x441, 0x82, L"List Files of &Type:", 0x50020000, -98, 104, 90, 9},
    {0x470, 0x85, L"", 0x50A10043, -98, 114, 90, 68},
    {0x443, 0x82, L"Dri&ves:", 0x50020000, 6, 140, 130, 9},
    {0x471, 0x85, L"", 0x50A10353, 6, 154, 130, 68},
    {1, 0x80, L"OK", 0x50030001, 144, 6, 50, 14},
    {2, 0x80, L"Cancel", 0x50030000, 144, 24, 50, 14},
    {0x40E, 0x80, L"&Help", 0x50030000, 144, 46, 50, 14},
    {0x410, 0x80, L"&Read Only", 0x50030003, 144, 68, 50, 12},
};

// Reads the template in order, failing the test when it runs past the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t at() const { return at_; }
  uint16_t Word() {
    uint16_t v = 0;
    if (Take(2)) memcpy(&v, data_ + at_ - 2, 2);
    return v;
  }
  uint32_t Dword() {
    uint32_t v = 0;
    if (Take(4)) memcpy(&v, data_ + at_ - 4, 4);
    return v;
  }
  int16_t Short() { return static_cast<int16_t>(Word()); }
  std::wstring Text() {
    std::wstring s;
    for (uint16_t c; (c = Word()) != 0 && at_ < size_;) s += static_cast<wchar_t>(c);
    return s;
  }
  void AlignDword() {
    if (at_ % 4 != 0) Word();
  }

 private:
  bool Take(size_t n) {
    EXPECT_LE(at_ + n, size_) << "read past the end of the template at " << at_;
    if (at_ + n > size_) return false;
    at_ += n;
    return true;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR out) {
  reinterpret_cast<std::vector<WORD>*>(out)->push_back(language);
  return TRUE;
}

class SelectDirTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryExA(ServicePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module) << "load " << ServicePath() << ": " << GetLastError();
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  HMODULE module = nullptr;
};

TEST_F(SelectDirTemplate, NamedDialogLanguageNeutralOnly) {
  HRSRC found = FindResourceExA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), "SELECTDIR",
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
  ASSERT_NE(nullptr, found) << GetLastError();
  std::vector<WORD> languages;
  EnumResourceLanguagesA(module, reinterpret_cast<LPCSTR>(RT_DIALOG), "SELECTDIR",
                         CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(std::vector<WORD>{0}, languages);
}

TEST_F(SelectDirTemplate, BytesMatchTheTables) {
  HRSRC found = FindResourceA(module, "SELECTDIR", reinterpret_cast<LPCSTR>(RT_DIALOG));
  ASSERT_NE(nullptr, found) << GetLastError();
  DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  ASSERT_NE(nullptr, loaded);
  const uint8_t* data = static_cast<const uint8_t*>(LockResource(loaded));
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(602u, size);

  Reader r(data, size);
  EXPECT_EQ(0x80C800C4u, r.Dword()) << "style";
  EXPECT_EQ(0u, r.Dword()) << "extended style";
  EXPECT_EQ(14, r.Word()) << "items";
  EXPECT_EQ(24, r.Short());
  EXPECT_EQ(24, r.Short());
  EXPECT_EQ(200, r.Short());
  EXPECT_EQ(176, r.Short());
  EXPECT_EQ(0, r.Word()) << "no menu";
  EXPECT_EQ(0, r.Word()) << "the standard dialog class";
  EXPECT_EQ("Select Directory", Narrow(r.Text()));
  EXPECT_EQ(8, r.Word()) << "point size";
  EXPECT_EQ("Helv", Narrow(r.Text()));

  for (int i = 0; i < 14; ++i) {
    const Item& e = kItems[i];
    SCOPED_TRACE("item " + std::to_string(i + 1));
    r.AlignDword();
    EXPECT_EQ(e.style, r.Dword()) << "style";
    EXPECT_EQ(0u, r.Dword()) << "extended style";
    EXPECT_EQ(e.x, r.Short()) << "x";
    EXPECT_EQ(e.y, r.Short()) << "y";
    EXPECT_EQ(e.cx, r.Short()) << "cx";
    EXPECT_EQ(e.cy, r.Short()) << "cy";
    EXPECT_EQ(e.id, r.Word()) << "id";
    EXPECT_EQ(0xFFFF, r.Word()) << "class given by atom";
    EXPECT_EQ(e.classAtom, r.Word()) << "class atom";
    EXPECT_EQ(Narrow(e.text), Narrow(r.Text())) << "text";
    EXPECT_EQ(0, r.Word()) << "creation data";
  }
  EXPECT_EQ(size, r.at()) << "nothing after the last item";
}

}  // namespace
}  // namespace qvtest
