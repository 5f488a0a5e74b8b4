/*
 * Builds a player by copying a program into memory, marking it and appending a keyed pack followed
 * by its length. BuildScreenSaver runs the whole sequence: it asks about files it would overwrite,
 * saves the project, gathers paths in collectors, turns them into bundles and writes the results.
 * Which collector holds a path decides which bundle the file lands in. One report gathers the
 * problems of the steps; some end the build, others are only recorded and the build goes on, so a
 * written player alone does not mean success. Saving must precede collecting, and marking must
 * precede serialising the pack.
 */
#include "engine/datapack/screen_saver_export.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "engine/datapack/bundle.h"
#include "engine/storage/data_file_key.h"
#include "engine/datapack/file_collector.h"
#include "engine/datapack/find_data_file.h"
#include "engine/storage/package.h"
#include "platform/file_io.h"
#include "platform/messages.h"
#include "platform/native_path.h"
#include "platform/path_builders.h"
#include "platform/safe_file.h"
#include "platform/user_files.h"
#include "engine/project/project.h"
#include "engine/scene/scene.h"

namespace {

constexpr int kMaxFolderEntries = 1000;

// Compares byte by byte without regard to case. The casts are needed because tolower is undefined
// for negative char values other than EOF.
bool ExportNameMatches(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}
constexpr std::size_t kMaxProgramBytes = 1024u * 1024u * 1024u;

// The files of a folder whose names are longer than 4 characters (at most 1000 entries).
std::vector<std::string> FolderFiles(const std::string& folder) {
  std::vector<std::string> files;
  if (folder.empty()) return files;
  const std::string native = WithTrailingSeparator(NativePath(folder));
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return files;
  int looked_at = 0;
  while (dirent* entry = ::readdir(dir)) {
    // The entries "." and ".." count towards the limit too, and readdir promises no order, so in a
    // larger folder the file system decides which files are taken.
    if (++looked_at > kMaxFolderEntries) break;
    const std::string name = entry->d_name;
    if (name.size() > 4 && IsRegularFile(native + name)) files.push_back(native + name);
  }
  ::closedir(dir);
  // Sorting gives the bundles a repeatable file order, whatever order readdir returned.
  std::sort(files.begin(), files.end());
  return files;
}

void AddMissing(ScreenSaverBuildReport& report, const BundleBuildReport& bundle) {
  for (const std::string& path : bundle.missing) report.failed.push_back("read " + path);
}

// Appends only strings not yet present, keeping the order of first appearance, so a name both
// collectors failed to find is reported once.
void Merge(std::vector<std::string>& into, const std::vector<std::string>& from) {
  for (const std::string& s : from)
    if (std::find(into.begin(), into.end(), s) == into.end()) into.push_back(s);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, bool executable,
               ScreenSaverBuildReport& report) {
  std::string error;
  const std::filesystem::path target(NativePath(path));
  if (!SafeReplaceFile(target, bytes.data(), bytes.size(), &error)) {
    report.failed.push_back("write " + path + (error.empty() ? "" : ": " + error));
    return false;
  }
  // Noted as the user's file once written, so that KeptFile does not ask about it at the next
  // build of this run.
  NoteUserFile(path);
  if (executable) {
    // Each read bit is shifted two places onto its execute bit: 0644 gives 0444 >> 2 = 0111 and so
    // 0755, while 0600 becomes 0700. The mask 07777 drops the file type bits that st_mode also
    // holds.
    struct stat st {};
    const std::string native = target.string();
    // Execute bits where the file may be read.
    if (::stat(native.c_str(), &st) != 0 ||
        ::chmod(native.c_str(), (st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)) != 0) {
      report.failed.push_back("make executable " + path);
      return false;
    }
  }
  return true;
}

// The files the build would replace that this run did not open or save: each is asked
// about, and the first one the user keeps is returned (nothing when every one may go).
std::optional<std::string> KeptFile(const CProject& project, const std::string& player_path) {
  // Collects the paths in the order they are asked about: scenes, project, data file, player. It
  // runs before anything is saved, so a refusal leaves the files on disk untouched.
  std::vector<std::string> targets;
  for (int slot = 0; slot < project.m_sceneCount && slot < CProject::kMaxScenes; ++slot)
    if (const CScene* scene = project.Scene(slot); scene && !scene->m_filePath.empty())
      targets.push_back(scene->m_filePath);
  targets.push_back(project.m_projectPath);
  // Without the aquarium edition the caller passes the output file as player_path, so it is
  // already on the list.
  if (TheBuildSettings().aquarium) targets.push_back(project.m_outputFile);
  targets.push_back(player_path);
  for (const std::string& path : targets) {
    if (path.empty() || !FileExists(path) || IsUserFile(path)) continue;
    if (AskYesNo("The build replaces %s, which was not opened or saved since the editor "
                 "started. Replace it?",
                 path.c_str()) != kMessageYes)
      return path;
    // A yes is remembered at once: a path listed twice is asked about once, and the answer stays
    // in force even when a later file is kept and the build stops.
    NoteUserFile(path);
  }
  return std::nullopt;
}

}  // namespace

ScreenSaverBuildSettings& TheBuildSettings() {
  static ScreenSaverBuildSettings settings;
  return settings;
}

ScreenSaverBuildReport BuildScreenSaver(CProject& project) {
  ScreenSaverBuildReport report;
  const ScreenSaverBuildSettings& settings = TheBuildSettings();

  // 0. Nothing is written over a file the user has not chosen in this run without asking.
  if (const auto kept = KeptFile(project, settings.aquarium ? settings.player_path
                                                             : std::string(project.m_outputFile))) {
    report.failed.push_back("replace " + *kept + ": kept as it was, nothing was built");
    return report;
  }

  // 1. Every scene and the project are saved first, an aquarium with the code of its tank.
  if (settings.aquarium) project.m_saverId = settings.tank_code(project.m_saverId);
  // The tank code is set before this save, so the saved project and the image taken in step 7 are
  // both made with it. Step 5 reads the scenes from disk and therefore needs them saved by now.
  project.SaveAll();

  // 2. The collectors: the aquarium edition keeps its scenes' files apart.
  CFileCollector main;
  CFileCollector scenes(&main);
  // In the plain edition this is main itself, so scene files go into "scrdata"; in the aquarium
  // edition they go into "bgdata".
  CFileCollector& scene_files = settings.aquarium ? scenes : main;
  const std::vector<BuildSpecies> species =
      settings.aquarium && settings.species ? settings.species() : std::vector<BuildSpecies>();
  const int level = settings.tank_set_level ? settings.tank_set_level() : 0;
  if (!species.empty()) {
    // Holds species by reference, so it may only be called while this build runs. With level 2, a
    // species of level 3 whose skin is "Ray.bmp" makes it return true for "ray.BMP"; a species of
    // level 2 is not matched.
    const auto skin_above_level = [&species, level](std::string_view name) {
      for (const BuildSpecies& s : species)
        if (s.level > level && !s.skin_file.empty() &&
            ExportNameMatches(FileNameOf(s.skin_file), name))
          return true;
      return false;
    };
    // Both filters are set before the first path is added, so that they are in place for
    // everything collected below.
    main.skip = skin_above_level;
    scenes.skip = skin_above_level;
  }

  // 3. The music.
  if (project.m_musicFile[0]) main.AddResolved(project.m_musicFile);

  // 4. The aquarium's extra files.
  if (settings.aquarium) {
    for (const std::string& path : FolderFiles(settings.extra_folder)) main.Add(path);
    const std::string folder = settings.species_folder.empty()
                                   ? std::string()
                                   : WithTrailingSeparator(settings.species_folder);
    for (const BuildSpecies& s : species) {
      // A species exactly at the current level is included. Only the file name of its stored paths
      // is used, looked up in the species folder, and a file not found there is passed over
      // without an entry in the report.
      if (s.level > level) continue;
      for (const std::string& file : {s.mesh_file, s.skin_file})
        if (!file.empty() && IsRegularFile(folder + FileNameOf(file)))
          main.Add(folder + FileNameOf(file));
    }
  }

  // 5. The scenes and the files they use.
  for (int slot = 0; slot < CProject::kMaxScenes; ++slot) {
    const CScene* scene = project.Scene(slot);
    // An empty slot, an unnamed scene or one that is not on disk is skipped, and the remaining
    // slots are still visited.
    if (!scene || scene->m_filePath.empty() || !FileExists(scene->m_filePath)) continue;
    CollectSceneFiles(scene->m_filePath, scene_files);
    scene_files.Add(scene->m_filePath);
  }
  Merge(report.unresolved, main.Unresolved());
  Merge(report.unresolved, scenes.Unresolved());

  // 6. The player program: the running program with its mark.
  report.player_path = settings.aquarium ? settings.player_path : project.m_outputFile;
  if (report.player_path.empty()) {
    report.failed.push_back("no player file named");
    return report;
  }
  const std::string program_path =
      settings.program_path.empty() ? RunningProgramPath() : settings.program_path;
  // The program is changed only in this memory copy; the file it was read from is not written
  // here.
  auto program = ReadWholeFile(program_path, kMaxProgramBytes);
  if (!program) {
    report.failed.push_back("read " + program_path);
    return report;
  }
  // The mark has to be in place before step 11, since the key is the program's bytes including the
  // mark.
  if (!settings.write_player_mark || !settings.write_player_mark(*program)) {
    report.failed.push_back("mark " + program_path);
    return report;
  }

  // 7. "scrdata".
  const std::vector<std::uint8_t> project_image = project.WriteImage();
  // Shared by all the bundles below and turned into report entries once, after the last of them.
  BundleBuildReport missing;
  CChunkContainer scrdata = BuildBundle(main.Paths(), &missing);
  scrdata.SetChunk(kBundleProjectChunk, project_image.data(),
                   static_cast<int>(project_image.size()));
  std::vector<std::uint8_t> scrdata_record;
  // A failure here is recorded without stopping, so the report is not ok even if the player is
  // written.
  if (!scrdata.SerializeCompressed(scrdata_record)) report.failed.push_back("pack scrdata");

  CPackage pack;
  pack.Add(scrdata_record.data(), static_cast<int>(scrdata_record.size()), "scrdata");

  if (settings.aquarium) {
    // 8. The player data file.
    CChunkContainer bgdata = BuildBundle(scenes.Paths(), &missing);
    bgdata.SetChunk(kBundleProjectChunk, project_image.data(),
                    static_cast<int>(project_image.size()));
    std::vector<std::uint8_t> bgdata_record;
    if (!bgdata.SerializeCompressed(bgdata_record)) report.failed.push_back("pack bgdata");
    CPackage data_file;
    data_file.Add(project_image.data(), static_cast<int>(project_image.size()), "pr");
    if (project.m_previewMovie[0]) {
      if (auto movie = ReadWholeFile(project.m_previewMovie))
        data_file.Add(movie->data(), static_cast<int>(movie->size()), "pflash");
    }
    data_file.Add(bgdata_record.data(), static_cast<int>(bgdata_record.size()), "bgdata");
    std::vector<std::uint8_t> image;
    // Without an output file name only the data file is left out; the player is still built and
    // the report names the gap.
    if (project.m_outputFile[0] == '\0')
      report.failed.push_back("no data file named");
    else if (!data_file.Serialize(image, DataFileKeyTable().data(), DataFileKeyTable().size()))
      report.failed.push_back("pack data file");
    else
      WriteFile(project.m_outputFile, image, false, report);

    // 9. "thumbs".
    CChunkContainer thumbs = BuildBundle(FolderFiles(settings.thumbs_folder), &missing);
    int size = 0;
    const std::uint8_t* thumbs_image = thumbs.Serialize(&size);
    if (thumbs_image) pack.Add(thumbs_image, size, "thumbs");
  }
  AddMissing(report, missing);

  // 10. "sflash": the project's settings movie, else "ssetup.swf" beside the program.
  if (!FileExists(project.m_setupMovie))
    CProject::SetText(project.m_setupMovie, MakeProgramPath("ssetup.swf"));
  // Tested again because the replacement path may not exist either; the pack then has no "sflash"
  // entry.
  if (FileExists(project.m_setupMovie)) {
    if (auto movie = ReadWholeFile(project.m_setupMovie))
      pack.Add(movie->data(), static_cast<int>(movie->size()), "sflash");
  }

  // 11. The pack, keyed with the marked program, appended with its length.
  std::vector<std::uint8_t> pack_image;
  // The key is the marked program alone, so this must run before the pack is appended to the same
  // buffer. On failure no player is written, though an aquarium data file may already have been.
  if (!pack.Serialize(pack_image, program->data(), program->size())) {
    report.failed.push_back("pack");
    return report;
  }
  std::vector<std::uint8_t>& player = *program;
  player.insert(player.end(), pack_image.begin(), pack_image.end());
  const auto length = static_cast<std::uint32_t>(pack_image.size());
  // Low byte first: a length of 0x00012345 is stored as 45 23 01 00. Standing at the very end, it
  // lets a reader step back from there to the start of the pack.
  for (int i = 0; i < 4; ++i) player.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
  WriteFile(report.player_path, player, true, report);
  return report;
}

std::string BuildReportText(const ScreenSaverBuildReport& report) {
  if (report.ok()) return "Done!";
  std::string text = "The screen saver was not built completely.";
  if (!report.unresolved.empty()) {
    text += "\r\nNot found:";
    for (const std::string& name : report.unresolved) text += " " + name;
  }
  for (const std::string& failure : report.failed) text += "\r\nFailed: " + failure;
  return text;
}

void ExportScreenSaver(CProject& project) {
  // The text goes through "%s" because it contains file names, and a percent sign in one would
  // otherwise be taken as a format.
  MessageF("%s", BuildReportText(BuildScreenSaver(project)).c_str());
}
