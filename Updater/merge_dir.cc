// Merge installs with backup, rollback and a journal, so that a merge cut
// short by a kill is rolled back by the next one.

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "commlib/file_replace.h"
#include "commlib/json_value.h"
#include "include/file_ops.h"
#include "platform/json/bounded_json.h"

namespace fs = std::filesystem;

namespace {

// What a merge changes in its target, written before the first change.
struct MergePlan {
  // Compared with the target of the next merge before the journal is used.
  std::string target;
  std::vector<std::string> replaced;  // files the target had: restored from the backup
  std::vector<std::string> created;   // files it did not have: removed
  std::vector<std::string> folders;   // folders it did not have: removed when empty
};

// Puts the journal beside the backup, because emptying the backup must not delete it. Without the
// trimming, "/x/backup/" would give "/x/backup/.journal" inside the folder; with it the result is
// "/x/backup.journal".
std::string JournalPath(const std::string& backup) {
  std::string path = backup;
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path + ".journal";
}

void AddList(rapidjson::Document& doc, const char* key, const std::vector<std::string>& items) {
  auto& alloc = doc.GetAllocator();
  rapidjson::Value list(rapidjson::kArrayType);
  for (const std::string& item : items)
    list.PushBack(rapidjson::Value(item.c_str(), alloc), alloc);
  // StringRef does not copy the key, so it has to outlive the document; the callers pass literals.
  // The items above are copied.
  doc.AddMember(rapidjson::StringRef(key), list, alloc);
}

bool WriteJournal(const std::string& path, const MergePlan& plan) {
  rapidjson::Document doc;
  doc.SetObject();
  doc.AddMember("target", rapidjson::Value(plan.target.c_str(), doc.GetAllocator()),
                doc.GetAllocator());
  AddList(doc, "replaced", plan.replaced);
  AddList(doc, "created", plan.created);
  AddList(doc, "folders", plan.folders);
  return comm::ReplaceFile(path, comm::JsonText(doc));
}

// One missing list or one item that is no string fails the whole read, so a damaged journal is not
// followed halfway.
bool ReadList(const rapidjson::Value& doc, const char* key, std::vector<std::string>* items) {
  auto it = doc.FindMember(key);
  if (it == doc.MemberEnd() || !it->value.IsArray())
    return false;
  for (const auto& item : it->value.GetArray()) {
    if (!item.IsString())
      return false;
    items->emplace_back(item.GetString(), item.GetStringLength());
  }
  return true;
}

// A relative path that stays inside its folder. The file system reads a
// name only up to a NUL: "keep\0/x" is "keep", and "\0" the folder itself.
bool IsInside(const std::string& relative) {
  const fs::path path(relative);
  if (relative.empty() || path.is_absolute() || relative.find('\0') != std::string::npos)
    return false;
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// The added slash makes "/app" and "/app/" equal after normalizing. Links are not resolved.
bool SameFolder(const std::string& a, const std::string& b) {
  return fs::path(a + "/").lexically_normal() == fs::path(b + "/").lexically_normal();
}

// A journal is acted on only when everything it names lies in the target.
bool IsPlanFor(const MergePlan& plan, const std::string& target) {
  if (!SameFolder(plan.target, target))
    return false;
  for (const auto* list : {&plan.replaced, &plan.created, &plan.folders}) {
    if (!std::all_of(list->begin(), list->end(), IsInside))
      return false;
  }
  return true;
}

bool ReadJournal(const std::string& path, MergePlan* plan) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  std::string content = text.str();
  if (!bounded_json::Parse(&doc, content) || !doc.IsObject())
    return false;
  plan->target = comm::JsonString(doc, "target");
  return !plan->target.empty() && ReadList(doc, "replaced", &plan->replaced) &&
         ReadList(doc, "created", &plan->created) && ReadList(doc, "folders", &plan->folders);
}

// Sorts the source's paths by what the target holds now, so it has to run before the merge changes
// the target. Folders that already exist need no undoing and are left out.
MergePlan Plan(const std::string& source,
               const std::string& target,
               const std::vector<std::string>& relative) {
  MergePlan plan;
  plan.target = target;
  std::error_code ec;
  for (const std::string& rel : relative) {
    fs::path to = fs::path(target) / rel;
    if (fs::is_directory(fs::symlink_status(fs::path(source) / rel, ec))) {
      if (!fs::exists(fs::symlink_status(to, ec)))
        plan.folders.push_back(rel);
    } else if (fs::is_regular_file(fs::symlink_status(to, ec))) {
      plan.replaced.push_back(rel);
    } else if (!fs::exists(fs::symlink_status(to, ec))) {
      plan.created.push_back(rel);
    }
  }
  return plan;
}

// Temporary copies that a kill left beside the planned files.
void RemoveTemporaries(const MergePlan& plan) {
  // A set, so that a folder with many planned files is searched once.
  std::set<fs::path> folders;
  for (const auto* list : {&plan.replaced, &plan.created}) {
    for (const std::string& rel : *list)
      folders.insert((fs::path(plan.target) / rel).parent_path());
  }
  std::error_code ec;
  for (const fs::path& folder : folders) {
    // Collected first, since deleting during the walk could disturb the iterator.
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().filename().string().find(kTemporaryMark) != std::string::npos)
        stale.push_back(it->path());
    }
    for (const fs::path& path : stale)
      fs::remove(path, ec);
  }
}

// Undoes the merge of `plan`: every step can be repeated, so a rollback cut
// short is finished by the next one.
bool RollBack(const MergePlan& plan, const std::string& backup) {
  bool ok = true;
  std::error_code ec;
  for (const std::string& rel : plan.replaced) {
    fs::path saved = fs::path(backup) / rel;
    // The copy stands before "&& ok", so one failed restore does not keep the remaining files from
    // being tried.
    if (fs::is_regular_file(saved, ec))
      ok = CopyFileReplacing(saved.string(), (fs::path(plan.target) / rel).string()) && ok;
  }
  for (const std::string& rel : plan.created)
    fs::remove(fs::path(plan.target) / rel, ec);
  // Has to come before the folders go: a leftover temporary would keep its folder from being
  // empty.
  RemoveTemporaries(plan);
  // Backwards, because the list names parents first: "a/b" has to go before "a". fs::remove does
  // not delete a folder that still has contents, so files that are not part of the merge survive.
  for (auto it = plan.folders.rbegin(); it != plan.folders.rend(); ++it)
    fs::remove(fs::path(plan.target) / *it, ec);
  // Reflects the restored files only; a failed removal does not change it.
  return ok;
}

// For the folder "/p/x", the entry "/p/x/a/b" becomes "a/b". The order of _GetFolderFiles is kept,
// parents first.
std::vector<std::string> RelativeListing(const std::string& folder) {
  std::vector<std::string> full;
  _GetFolderFiles(folder, full, true);
  std::vector<std::string> relative;
  for (const std::string& path : full)
    relative.push_back(fs::path(path).lexically_relative(folder).string());
  return relative;
}

}  // namespace

// True when the target is ready for a new merge: no journal, a discarded one, or a completed
// rollback. False leaves the journal in place, so that the next call tries again.
bool RestoreInterruptedMerge(const std::string& backup, const std::string& target) {
  std::string journal = JournalPath(backup);
  if (!_PathFileExists(journal))
    return true;
  MergePlan plan;
  if (!ReadJournal(journal, &plan) || !IsPlanFor(plan, target)) {
    fprintf(stderr, "unreadable or foreign merge journal removed: %s\n", journal.c_str());
    _DeleteFile(journal);
    return true;
  }
  if (!RollBack(plan, backup))
    return false;
  // Deleted after the rollback; a kill before this point merely repeats it.
  _DeleteFile(journal);
  return true;
}

// Backs up what will be overwritten, writes the journal, copies the source over the target and
// deletes the journal. Returns 0 on success, also for an empty source, and -1 otherwise.
int _MergeDir(const std::string& source, const std::string& target, const std::string& backup) {
  if (source.empty() || target.empty() || backup.empty())
    return -1;
  // Has to come before the backup is emptied, since an interrupted merge is restored from those
  // very files.
  if (!RestoreInterruptedMerge(backup, target))
    return -1;
  std::vector<std::string> relative = RelativeListing(source);
  if (relative.empty())
    return 0;
  std::error_code ec;
  if (fs::is_directory(backup, ec))
    _DeleteDir(backup, true);
  else if (!fs::create_directories(backup, ec))
    return -1;

  std::vector<std::string> record;
  // Uses the source's list on the target: paths the target lacks are skipped, so only files that
  // could be overwritten are saved.
  if (_copy_files(target, backup, relative, &record) != 0)
    return -1;
  MergePlan plan = Plan(source, target, relative);
  std::string journal = JournalPath(backup);
  // The target is still unchanged here. Without a journal a kill during the copy could not be
  // undone, so a failed write ends the merge.
  if (!WriteJournal(journal, plan))
    return -1;
  if (_copy_files(source, target, relative, &record) != 0) {
    // If the rollback fails too, the journal stays and the next merge finishes it.
    if (RollBack(plan, backup))
      _DeleteFile(journal);
    return -1;
  }
  // This completes the merge: a kill before it makes the next merge roll back even a finished
  // copy.
  _DeleteFile(journal);
  return 0;
}
