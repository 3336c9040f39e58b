// SceneWalker: the one traversal of object descriptions (scene and template files), in the order the loader
// builds them. It reads nothing itself: a SceneSource hands it files, and a SceneVisitor is told what it meets.
//
// An object description: {"name", "tag", "layer", "active", "position", "rotation", "scale", "components": [...],
// "children": [...]}, or a placement {"$template": "name", ...} that places a copy of templates/<name>.json.
// For each description the visitor sees, in this order:
//   - a plain description: Enter, then its layer;
//   - a placement: the template's root walked first (its own Enter, layer and children, but no Leave), then the
//     placement's own layer on that same object, so its keys and components apply over the template's;
//   - a layer: BeginLayer, ComponentEntry for each entry of "components", EndLayer, then each entry of "children"
//     walked whole, then Malformed for each key no description has;
//   - in a layer over an existing object (a placement, or a child it changes), an entry of "children" without a
//     "$template" of its own that names a child the object had before this layer changes that child: Reenter,
//     then the entry walked as a layer over it (its own children by the same rule), then Leave; a variant of a
//     template reaches into it this way;
//   - Leave, once per Enter or Reenter, after everything under the object.
// A description that is not an object, nested deeper than kMaxDataNesting or places a template the source does
// not have is Skipped: nothing of it is entered. A "components" or "children" value that is no list is Malformed
// and contributes nothing; the walk goes on.
//
// Includes: the source decides what a value stands for (Deref). A list that includes a file walks that file's
// list; an entry of a list that includes a list splices its entries in; every entry carries the file it is
// written in. A source whose files have their includes expanded already keeps the default Deref.
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"

namespace engine {

/// As deep as templates, children and includes are followed.
inline constexpr int kMaxDataNesting = 32;

class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// The parsed file; null when it is missing or broken.
    virtual const Value* File(const std::string& relativePath) = 0;
    /// What `v` stands for: an included file's contents (with `file` set to that file), or `v` itself when it
    /// includes nothing; null when the included file is missing.
    virtual const Value* Deref(const Value& v, std::string& file);
};

/// One layer of an object: its plain description, or a placement's own record over the template's copy.
/// Valid during the call it is passed to.
struct ObjectLayer {
    const Value& desc;
    const std::string& file;  ///< the file the description is written in
    const std::string& name;  ///< the object's name once this layer applies
    const std::string& path;  ///< the object's path inside `file` (a template's root and a description written
                              ///< in another file than its parent's begin a path of their own)
    bool placement;           ///< lays over an existing object: the copy of its template, walked just before, or a
                              ///< child of such a copy that it changes
};

class SceneVisitor {
public:
    virtual ~SceneVisitor() = default;
    /// A new object, from a plain description; its parent is the innermost object not yet left.
    virtual void Enter(const ObjectLayer& object) = 0;
    /// The `index`-th child of the innermost object not yet left, made before the current layer, is open again:
    /// the next layer changes it.
    virtual void Reenter(size_t index) = 0;
    /// Before the layer's components.
    virtual void BeginLayer(const ObjectLayer&) {}
    /// One entry of the layer's "components" (any value), and the file that entry is written in.
    virtual void ComponentEntry(const ObjectLayer& layer, const Value& component, const std::string& file) = 0;
    /// After the layer's components, before its children.
    virtual void EndLayer(const ObjectLayer&) {}
    virtual void Leave() = 0;
    /// A description not walked, and why; `file` is where it is written.
    virtual void Skipped(const std::string& /*file*/, const std::string& /*why*/) {}
    /// A fault in the current object's description, which is walked all the same.
    virtual void Malformed(const std::string& /*file*/, const std::string& /*what*/) {}
};

class SceneWalker {
public:
    SceneWalker(SceneSource& source, SceneVisitor& visitor) : source_(source), visitor_(visitor) {}

    /// Walks one object description (a template file's root, a scene entry); false when it was Skipped.
    bool Object(const Value& desc, const std::string& file);
    /// Walks a list of object descriptions (a scene file's "objects").
    void Objects(const Value& list, const std::string& file);

private:
    struct Entry {
        const Value* desc;
        std::string file;
    };
    /// What a walk made: the object's name and its children, so a later layer can find them by name.
    struct Made {
        std::string name;
        std::vector<Made> children;
    };
    bool Walkable(const Value& desc, const std::string& file, int depth);
    bool Walk(const Value& desc, const std::string& file, const std::string& parentPath, int depth, Made& made);
    /// Everything of `desc` but its Leave; `over`: a layer over the existing object `made`, already open.
    bool Layers(const Value& desc, const std::string& file, const std::string& parentPath, int depth, Made& made,
                bool over);
    /// The child of `made` (one it had before this layer) that `entry` changes; null when it adds a child.
    static Made* ChangedChild(const Value& entry, Made& made, size_t before);
    bool List(const Value& list, const std::string& file, std::vector<Entry>& out);
    void Splice(const Value& entry, std::string file, int depth, std::vector<Entry>& out);

    SceneSource& source_;
    SceneVisitor& visitor_;
};

}  // namespace engine
