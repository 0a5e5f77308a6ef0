// The floor for the game's start-up time: a bare program that does what the game's first frame
// needs and nothing else. It starts SDL video (offscreen), opens a 540x960 window with a GL 3.3
// core context, finds the Latin and Chinese fonts through fontconfig and opens them with SDL2_ttf,
// draws one line of text into a texture, draws it on a cleared frame with a shader of its own,
// shows the frame and exits. bench_autoplay times it beside `spinward --offscreen --frames 1`.

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "BareGl.h"

namespace {

std::string FontFile(const char* pattern, int& index) {
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  FcConfigSubstitute(nullptr, query, FcMatchPattern);
  FcDefaultSubstitute(query);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, query, &result);
  FcPatternDestroy(query);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  }
  if (match) FcPatternDestroy(match);
  return file;
}

int Fail(const char* what) {
  return bare::Fail("bare_startup", what);
}

}  // namespace

int main() {
  const char* failed = nullptr;
  bare::GlWindow gl = bare::GlWindow::Open(failed);
  if (!gl.Ready()) return Fail(failed);

  if (FcInit() != FcTrue || TTF_Init() != 0) return Fail("fonts");
  int latinIndex = 0, chineseIndex = 0;
  const std::string latin = FontFile("DejaVu Sans", latinIndex);
  const std::string chinese = FontFile(":lang=zh-cn", chineseIndex);
  TTF_Font* font = TTF_OpenFontIndex(latin.c_str(), 48, latinIndex);
  TTF_Font* cjk = TTF_OpenFontIndex(chinese.c_str(), 48, chineseIndex);
  if (!font || !cjk) return Fail("open fonts");
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Tap to start", SDL_Color{255, 255, 255, 255});
  if (!text) return Fail("render text");

  const char* vertex =
      "#version 330 core\nlayout(location=0) in vec2 p; out vec2 uv;\n"
      "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p * 0.5, 0.0, 1.0); }\n";
  const char* fragment =
      "#version 330 core\nin vec2 uv; uniform sampler2D t; out vec4 c;\n"
      "void main() { c = texture(t, vec2(uv.x, 1.0 - uv.y)); }\n";
  const GLuint program = bare::Program(vertex, fragment);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, text->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, text->w, text->h, 0, GL_BGRA, GL_UNSIGNED_BYTE, text->pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  glViewport(0, 0, bare::kWidth, bare::kHeight);
  glClearColor(0.45f, 0.55f, 0.9f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(gl.window);
  glFinish();

  SDL_FreeSurface(text);
  TTF_CloseFont(cjk);
  TTF_CloseFont(font);
  TTF_Quit();
  gl.Close();
  return 0;
}
