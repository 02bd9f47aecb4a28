/*
 * Checks, on the text alone, what program_source returns for each program kind: the headers, the
 * attribute bindings, and which kinds use the same vertex or fragment text.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/shader_texts.h"

namespace {

TEST(ShaderTexts, HeadersAndBindings) {
    for (int k = 0; k < kProgramKinds; ++k) {
        const ProgramSource s = program_source(static_cast<ProgramKind>(k));
        SCOPED_TRACE(s.name);
        // rfind with position 0 matches only at the start of the text. GLSL wants #version ahead
        // of any other code, and ES fragment shaders have no default float precision.
        EXPECT_EQ(std::string(s.vertex).rfind("#version 100\n", 0), 0u);
        EXPECT_EQ(std::string(s.fragment).rfind("#version 100\nprecision mediump float;\n", 0), 0u);
        ASSERT_GE(s.bindings.size(), 2u);
        ASSERT_LE(s.bindings.size(), 7u);
        for (size_t i = 0; i < s.bindings.size(); ++i) {
            EXPECT_EQ(s.bindings[i].location, i);
            // Every bound attribute is declared by the vertex text.
            EXPECT_NE(std::string(s.vertex).find(std::string(" ") + s.bindings[i].name + ";"), std::string::npos)
                << s.bindings[i].name;
        }
    }
}

TEST(ShaderTexts, ProgramsThatShareTexts) {
    const auto fog = program_source(ProgramKind::TerrainFog);
    const auto plain = program_source(ProgramKind::TerrainPlain);
    const auto vfog = program_source(ProgramKind::TerrainVertexFog);
    // Each fog variant shares one stage with the plain program, so what sets it apart lies in the
    // other stage.
    EXPECT_EQ(fog.vertex, plain.vertex);
    EXPECT_EQ(vfog.fragment, plain.fragment);
    EXPECT_EQ(program_source(ProgramKind::Unit).fragment, program_source(ProgramKind::Building).fragment);
    EXPECT_EQ(program_source(ProgramKind::Unit).fragment, program_source(ProgramKind::StaticColour).fragment);
    // static_colour declares no u_b, so its look-up answers absent.
    EXPECT_EQ(std::string(program_source(ProgramKind::StaticColour).vertex).find("u_b"), std::string::npos);
}

}  // namespace
