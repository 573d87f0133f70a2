/*
 * Brings the game up in a fixed order and quiets it while it is in the background. Launching runs
 * from services and texts to the view, the frame interval, the resolution and picture set, the
 * managers, and at last the main scene. Later steps rely on earlier ones, so the order of the
 * calls matters. Going to the background stops animation and music, and coming back starts them
 * again.
 */
#include "game/shell/app_delegate.h"

#include "engine/core/app_config.h"
#include "engine/core/audio_engine.h"
#include "engine/core/director.h"
#include "engine/core/file_utils.h"
#include "engine/core/scene.h"
#include "engine/core/view.h"
#include "game/common/game_constants.h"
#include "game/level/level_manager.h"
#include "game/obstacles/obstacle_kinds.h"
#include "game/services/audio_manager.h"
#include "game/services/helper_manager.h"
#include "game/services/string_manager.h"
#include "game/shell/main_scene.h"
#include "game/state/game_manager.h"

void AppDelegate::configureEngine() { engine::setAppConfig({kApplicationName, kResourceVariable}); }

AppDelegate::~AppDelegate() {
    if (engine::AudioEngine* audio = engine::Director::getInstance()->getAudioEngine())
        audio->end();
}

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    // Four channels of 8 bits make 32 bits of colour; depth and stencil add 24 + 8, another 32.
    attrs.redBits = 8;
    attrs.greenBits = 8;
    attrs.blueBits = 8;
    attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    HelperManager::getInstance()->initManager();
    // Must come before initOpenGL, which takes the view's title from the text table.
    StringManager::getInstance()->initManager();
    initOpenGL();
    initFrameInterval();
    initMultiResolution();
    initManagers();
    if (engine::Scene* scene = MainScene::createScene())
        engine::Director::getInstance()->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // Passing true marks this as the system's pause, so a pause made by the game keeps its own
    // flag and survives the return to the foreground.
    AudioManager::getInstance()->pauseMusic(true);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    AudioManager::getInstance()->resumeMusic(true);
}

void AppDelegate::initOpenGL() {
    engine::Director* director = engine::Director::getInstance();
    // A view that already exists is kept, with its title.
    if (director->getView()) return;
    // Without a text table the title is the key itself, "gamename".
    director->createView(StringManager::getInstance()->getString("gamename"));
}

void AppDelegate::initFrameInterval() {
    engine::Director* director = engine::Director::getInstance();
    director->setDisplayStats(false);
    GameManager* game = GameManager::getInstance();
    // Reads the battery setting through GameManager before that manager's initManager has run,
    // which happens later in initManagers.
    director->setAnimationInterval(GameManager::getAnimationInterval(game->isBattery()));
}

void AppDelegate::initMultiResolution() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    // Without a view there is no game area to measure, so the search path and the scale factor
    // stay as they were.
    if (!view) return;
    view->setDesignResolutionSize(kDesignResolutionSize.width, kDesignResolutionSize.height,
                                  engine::ResolutionPolicy::NoBorder);
    // Only the width of the game area decides (a window of other proportions has bars beside
    // or above it): every game area at least as wide as the design gets the large set.
    const engine::Size area = view->getGameArea().size;
    const ResolutionResource& set = area.width >= kDesignResolutionSize.width
                                        ? kLargeResolutionResource
                                        : kSmallResolutionResource;
    engine::FileUtils::getInstance()->setSearchPaths({set.directory});
    // Relates the chosen pictures to design units: a set 1.5 times as wide as the design gives a
    // factor of 1.5. Directory and factor come from the same set and must change together, or
    // pictures would show at the wrong size.
    director->setContentScaleFactor(set.size.width / kDesignResolutionSize.width);
}

// Runs after initMultiResolution, so the picture directory is already chosen when GameManager
// receives the picture list.
void AppDelegate::initManagers() {
    AudioManager::getInstance()->initManager();
    // The fixed pictures, then those of the obstacle kinds.
    GameManager::getInstance()->initManager(getObstaclePictures());
    LevelManager::getInstance()->initManager();
}
