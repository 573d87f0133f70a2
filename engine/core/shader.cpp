#include "engine/core/shader.h"

#include <utility>

namespace engine {

ShaderProgram::ShaderProgram(std::string vertexSource, std::string fragmentSource)
    : vertexSource_(std::move(vertexSource)), fragmentSource_(std::move(fragmentSource)) {}

namespace {
using ProgramCache = std::map<std::pair<std::string, std::string>, RefPtr<ShaderProgram>>;
// Never destroyed: programs may hold GPU objects that must not be freed after the context.
ProgramCache& programCache() {
    static auto* cache = new ProgramCache();
    return *cache;
}
}  // namespace

void ShaderProgram::purgeCache() { programCache().clear(); }

ShaderProgram* ShaderProgram::createWithSources(const std::string& vertexSource,
                                                const std::string& fragmentSource) {
    // One program per pair of sources, so it is compiled once however many nodes use it.
    ProgramCache& cache = programCache();
    auto key = std::make_pair(vertexSource, fragmentSource);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    ShaderProgram* p = makeAutoreleased<ShaderProgram>(vertexSource, fragmentSource);
    cache[key] = p;
    return p;
}

ProgramState* ProgramState::create(ShaderProgram* program) {
    if (!program) return nullptr;
    return makeAutoreleased<ProgramState>(program);
}

void ProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    vec3_[name] = value;
}

bool ProgramState::hasUniformVec3(const std::string& name) const { return vec3_.count(name) != 0; }

Vec3 ProgramState::getUniformVec3(const std::string& name) const {
    auto it = vec3_.find(name);
    return it == vec3_.end() ? Vec3{} : it->second;
}

}  // namespace engine
