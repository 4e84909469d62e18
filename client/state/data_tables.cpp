/*
 * Loads the game's tables of maps, backgrounds, objects, monsters and spells from files of
 * fixed-size binary records. Before reading, RefreshTables renames each local table to its
 * exchange name, brings all of them up to date with one checked DownloadFiles call, and then
 * renames back whatever exchange-named files exist. LoadDataFiles builds a fresh DataTables and
 * moves it into place only after every read has succeeded, so a TableError leaves the old tables
 * as they were. Objects and spells are looked up by 1-based numbers and maps by 0-based numbers;
 * the overloads without tables work on Game.
 */
#include "client/state/data_tables.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "client/state/file_updater.h"
#include "client/state/game_state.h"
#include "shared/item_names.h"
#include "shared/logger.h"

namespace qm {
namespace {

struct TablePair {
  const char* File;
  const char* Extension;
};
// In the order of the renames and of the one checked download.
constexpr TablePair kTables[] = {
    {kMapTableFile, ".prjc"},    {kObjectTableFile, ".obj"}, {kMonsterTableFile, ".mon"},
    {kMagicTableFile, ".magc"},  {kFondTableFile, ".prjs"},
};

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw TableError("cannot open " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw TableError("cannot read " + path);
  return bytes;
}

template <typename Record, typename Decode>
std::vector<Record> ReadRecords(const std::string& path, std::size_t size, Decode decode) {
  const std::vector<std::uint8_t> bytes = ReadWhole(path);
  // A file whose size is not a whole number of records is rejected rather than cut: 1000 bytes
  // with 64-byte records leaves 40 bytes over and throws.
  if (bytes.size() % size != 0) throw TableError("partial record at the end of " + path);
  std::vector<Record> out;
  out.reserve(bytes.size() / size);
  for (std::size_t at = 0; at < bytes.size(); at += size) out.push_back(decode(bytes.data() + at));
  return out;
}

// The local name the server's copy of a table is exchanged under.
std::string PrefixedName(const std::string& dataPrefix, const char* extension) {
  const auto local = LocalItemName(dataPrefix + extension);
  if (!local) throw TableError("bad data prefix");
  return *local;
}

void RenameIfPresent(const std::string& from, const std::string& to) {
  // A table missing locally is skipped; the result of rename is not checked.
  if (IsFile(from)) std::rename(from.c_str(), to.c_str());
}

// Renames the tables to their exchange names, brings them up to date in one
// checked call, and renames back what is there.
void RefreshTables(const TableSource& src, const TablePair* first, const TablePair* last) {
  std::string names;
  std::vector<std::pair<std::string, std::string>> renames;
  for (const TablePair* t = first; t != last; ++t) {
    // Each pair holds a local path and its exchange path; names gathers one "|"-terminated entry
    // per table, such as "d.prjc|d.obj|" for prefix "d".
    renames.emplace_back(src.AppDir + t->File, src.AppDir + PrefixedName(src.DataPrefix, t->Extension));
    names += src.DataPrefix + t->Extension + "|";
  }
  for (const auto& [table, exchange] : renames) RenameIfPresent(table, exchange);
  DownloadFiles(src.Conn, src.AppDir, src.Poll, names, true, src.Clk);
  for (const auto& [table, exchange] : renames) RenameIfPresent(exchange, table);
}

}  // namespace

std::vector<TCarte> ReadMapTable(const std::string& path) {
  return ReadRecords<TCarte>(path, kCarteRecordSize, DecodeCarte);
}

void ReadFondTable(const std::string& path, std::vector<TCarte>& maps) {
  for (const TFond& f : ReadRecords<TFond>(path, kFondRecordSize, DecodeFond)) {
    // The background file only updates the maps already read, so MapList must be loaded first.
    // Entries naming a map outside the list are dropped, and a later entry for the same map
    // overwrites an earlier one.
    if (f.Carte >= 0 && static_cast<std::size_t>(f.Carte) < maps.size()) maps[f.Carte].Fond = f.Fond;
  }
}

std::vector<TObjet> ReadObjectTable(const std::string& path) {
  return ReadRecords<TObjet>(path, kObjetRecordSize, DecodeObjet);
}

std::vector<TMonstre> ReadMonsterTable(const std::string& path) {
  return ReadRecords<TMonstre>(path, kMonstreRecordSize, DecodeMonstre);
}

std::vector<TMagie> ReadMagicTable(const std::string& path) {
  return ReadRecords<TMagie>(path, kMagieRecordSize, DecodeMagie);
}

void LoadDataFiles(DataTables& tables, const TableSource& src) {
  RefreshTables(src, std::begin(kTables), std::end(kTables));
  DataTables fresh;
  fresh.MapList = ReadMapTable(src.AppDir + kMapTableFile);
  ReadFondTable(src.AppDir + kFondTableFile, fresh.MapList);
  fresh.ObjectList = ReadObjectTable(src.AppDir + kObjectTableFile);
  fresh.MonsterList = ReadMonsterTable(src.AppDir + kMonsterTableFile);
  fresh.MagicList = ReadMagicTable(src.AppDir + kMagicTableFile);
  // Assigned only when every read above has returned, so a throw in any of them keeps the previous
  // tables.
  tables = std::move(fresh);
}

bool ReloadObjets(DataTables& tables, const TableSource& src) {
  try {
    // Relies on the order of kTables: the second pair is the object table.
    const TablePair* objects = &kTables[1];
    RefreshTables(src, objects, objects + 1);
    // The list is replaced only after a full read, so on failure the old objects stay and false
    // comes back.
    tables.ObjectList = ReadObjectTable(src.AppDir + kObjectTableFile);
    return true;
  } catch (const std::exception& e) {
    LogError(std::string("ReloadObjets : ") + e.what(), "Client");
    return false;
  }
}

const TObjet* ObjectByNumber(const DataTables& tables, int number) {
  // Number 1 is index 0; number 0, a negative number or one beyond the list gives null.
  if (number < 1 || static_cast<std::size_t>(number) > tables.ObjectList.size()) return nullptr;
  return &tables.ObjectList[static_cast<std::size_t>(number) - 1];
}

const TMagie* SpellByNumber(const DataTables& tables, int number) {
  if (number < 1 || static_cast<std::size_t>(number) > tables.MagicList.size()) return nullptr;
  return &tables.MagicList[static_cast<std::size_t>(number) - 1];
}

const TCarte* MapByNumber(const DataTables& tables, int number) {
  // Maps count from 0, so number 0 is the first map.
  if (number < 0 || static_cast<std::size_t>(number) >= tables.MapList.size()) return nullptr;
  return &tables.MapList[static_cast<std::size_t>(number)];
}

TCarte* MapByNumber(DataTables& tables, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= tables.MapList.size()) return nullptr;
  return &tables.MapList[static_cast<std::size_t>(number)];
}

namespace {
TableSource GameSource() {
  // Without a connection nothing can be refreshed; LoadDataFiles() lets this TableError propagate,
  // while ReloadObjets() catches it.
  if (!Game.Link) throw TableError("connection closed");
  return TableSource{*Game.Link, Game.AppDir, Game.Poll, Game.DataPrefix, GameClock()};
}
}  // namespace

void LoadDataFiles() { LoadDataFiles(Game.Tables, GameSource()); }

bool ReloadObjets() {
  try {
    // The inner overload catches its own errors, and this catch handles a failure of GameSource
    // before that call.
    return ReloadObjets(Game.Tables, GameSource());
  } catch (const std::exception& e) {
    LogError(std::string("ReloadObjets : ") + e.what(), "Client");
    return false;
  }
}

const TObjet* ObjectByNumber(int number) { return ObjectByNumber(Game.Tables, number); }
const TMagie* SpellByNumber(int number) { return SpellByNumber(Game.Tables, number); }

}  // namespace qm
