/*
 * Loads one piece of content into a World of its own: nothing but startup, a scene, or a template.
 * The factory functions construct the Unit, load the content while a LogCapture listens, and
 * finish by adding a marker object. The query methods leave out the marker and the template's
 * holder, so rules see content alone. The object and component pointers they return last no longer
 * than the Unit.
 */
#include "tools/content/unit.h"

#include "engine/world/api.h"
#include "engine/data/scene_manager.h"

namespace validator {
namespace {

std::vector<engine::LogRecord> WarningsAndErrors(const engine::LogCapture& capture) {
    std::vector<engine::LogRecord> out;
    // Relies on LogLevel being ordered by severity.
    for (const engine::LogRecord& r : capture.Lines())
        if (r.level >= engine::LogLevel::Warning) out.push_back(r);
    return out;
}

void AddSubtree(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    // Drops the whole subtree, children included.
    if (o.IsDestroying()) return;
    out.push_back(&o);
    for (engine::SceneObject* child : o.children()) AddSubtree(*child, out);
}

}  // namespace

Unit::Unit(Kind kind, std::string name, std::string file, const DataFolder& data)
    : kind_(kind), name_(std::move(name)), file_(std::move(file)) {
    engine::LogCapture capture;
    world_ = std::make_unique<engine::World>(engine::WorldConfig{data.dir, ""});
    // Only the startup unit keeps what building the World logs. Scene and template units let it go
    // with this capture, so a startup warning is not repeated for each of them.
    if (kind_ == Kind::Startup) {
        loadLog_ = WarningsAndErrors(capture);
        loadLogDropped_ = capture.Dropped();
    }
}

Unit::~Unit() {
    // Teardown hooks may log; what they say is not the content's.
    engine::LogCapture quiet;
    // Members are destroyed after this body, when `quiet` is already gone, so the World has to be
    // ended here.
    world_.reset();
}

void Unit::AddMarker() {
    marker_ = engine::CreateObject("(validator)");
    marker_->SetActive(false);
}

void Unit::FinishLoading(const engine::LogCapture& capture) {
    loadLog_ = WarningsAndErrors(capture);
    loadLogDropped_ = capture.Dropped();
    if (holder_) {
        // The engine names a copy's objects with the holder's path in front; the template's file does not.
        std::string prefix = "\"" + holder_->Path() + "/";
        // If the holder's path is "/(template)", a quoted "/(template)/Root/Icon" becomes
        // "/Root/Icon". The leading quote in the prefix limits the match to the start of a quoted
        // path.
        for (engine::LogRecord& r : loadLog_)
            for (size_t at = r.text.find(prefix); at != std::string::npos; at = r.text.find(prefix, at))
                r.text.replace(at, prefix.size(), "\"/");
    }
    // The marker comes last, after the log has been copied, so creating it cannot add to the load
    // log.
    activeScene_ = world_->scenes().activeSceneName();
    AddMarker();
}

std::unique_ptr<Unit> Unit::Startup(const DataFolder& data) {
    std::unique_ptr<Unit> u(new Unit(Kind::Startup, "", "", data));
    u->AddMarker();
    return u;
}

std::unique_ptr<Unit> Unit::Scene(const DataFolder& data, const std::string& scene) {
    std::unique_ptr<Unit> u(new Unit(Kind::Scene, scene, DataFolder::SceneFile(scene), data));
    engine::LogCapture capture;
    u->world_->scenes().LoadScene(scene);
    // The log is taken after these frames, so what the scene logs while settling counts as
    // loading.
    for (int i = 0; i < kSettleFrames; ++i) u->world_->Frame(kFrameTime);
    u->FinishLoading(capture);
    return u;
}

std::unique_ptr<Unit> Unit::Template(const DataFolder& data, const std::string& name) {
    std::unique_ptr<Unit> u(new Unit(Kind::Template, name, DataFolder::TemplateFile(name), data));
    engine::LogCapture capture;
    u->holder_ = engine::CreateObject("(template)");
    // Switched off before the copy goes in, so that the template's objects never become active
    // under it.
    u->holder_->SetActive(false);
    engine::Instantiate(engine::TemplateRef{name}, u->holder_);
    u->FinishLoading(capture);
    return u;
}

std::vector<engine::SceneObject*> Unit::Objects() const {
    std::vector<engine::SceneObject*> out;
    if (kind_ == Kind::Template) {
        for (engine::SceneObject* copy : holder_->children()) AddSubtree(*copy, out);
        return out;
    }
    for (engine::SceneObject* o : world_->graph().AllObjects())
        if (o != marker_ && !o->IsDestroying()) out.push_back(o);
    return out;
}

std::vector<engine::Component*> Unit::Components(const engine::ClassInfo& info) const {
    std::vector<engine::Component*> out;
    for (engine::SceneObject* o : Objects())
        for (const auto& c : o->components())
            if (!c->IsDestroying() && c->classInfo().IsA(info)) out.push_back(c.get());
    return out;
}

std::string Unit::PathOf(const engine::SceneObject& object) const {
    // For a template the holder's path is cut off, which gives the same form as the object paths
    // of RawData.
    std::string path = object.Path();
    if (kind_ != Kind::Template) return path;
    std::string prefix = holder_->Path();
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

engine::Value Unit::WriteField(const engine::Component& component, const engine::FieldInfo& field) const {
    engine::WriteContext ctx;
    // The marker has no children, so no content lies under the clone root.
    ctx.cloneRoot = marker_;
    // An inherited field's writer expects its declaring class, hence the cast from the component's
    // own class.
    return field.write(field.declaringClass->Cast(&component), ctx);
}

// Finds the object behind a reference written by WriteField; a value without a "handle" member
// gives null.
engine::Object* HandleTarget(const engine::Value& written) {
    const engine::Value* h = written.IsObject() ? written.Find("handle") : nullptr;
    if (!h) return nullptr;
    return engine::ResolveHandle(engine::Handle::FromPacked(static_cast<uint64_t>(h->AsInt())));
}

}  // namespace validator
