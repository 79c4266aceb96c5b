#pragma once

#include "col/ColMaterialDictionary.h"
#include "core/ZorString.h"

#include <functional>

// The outcome of loading one dictionary file.
struct DictionaryLoad {
    enum class Status { loaded, missing, failed };

    Status status = Status::missing;
    ColMaterialDictionary dictionary;
    // The text to show for a failed load.
    ZorString error;
};

// Loads the dictionary at path. A path that the file-status query cannot find is
// missing; any error while reading it makes the load fail, keeping nothing of it.
DictionaryLoad loadMaterialDictionary(const char* path);

// Shows one problem to the user: the message and its caption.
using ProblemReporter = std::function<void(const char* message, const char* caption)>;

// The dictionaries known by name, looked up in the current directory.
enum DictionaryIndex : int {
    kNoDictionary = -1,
    kVcToSa = 0,     // "vc_dictionary.txt": GTA III/VC, LCS and VCS numbers to San Andreas ones
    kBullyToSa = 1,  // "bully_dictionary.txt"
    kSaToVc = 2,     // "sa_to_vc_dictionary.txt"
};

// Where a conversion takes the dictionary it maps materials through.
class DictionarySource {
public:
    // The dictionary of index: null for kNoDictionary or one that is not there. An empty
    // one maps nothing.
    virtual const ColMaterialDictionary* forMapping(int index) = 0;
    // Whether the user named the dictionary: it then maps all it is given, also numbers
    // that are the output's already.
    virtual bool namedByUser() const { return false; }

protected:
    ~DictionarySource() = default;
};

class MaterialDictionaries : public DictionarySource {
public:
    static constexpr unsigned kCount = 3;
    static const char* fileName(unsigned index);

    // Loads the dictionaries of COL2 output (kVcToSa, then kBullyToSa), as the window does at
    // start: every problem is reported and leaves that dictionary empty and not loaded.
    void loadAll(const ProblemReporter& report);
    void set(unsigned index, ColMaterialDictionary dictionary);

    const ColMaterialDictionary* forMapping(int index) override;

private:
    ColMaterialDictionary dictionaries[kCount];
    bool loaded[kCount] = {};
};

// Reports a failed load the way the window does: the path under "unable to load" when
// missing, else the error under "convertion failed".
void reportDictionaryProblem(const char* path, const DictionaryLoad& load, const ProblemReporter& report);
