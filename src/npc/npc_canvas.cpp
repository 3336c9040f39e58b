/*
 * Registers NPCCanvas and exposes its parts by name, so a template can fill the handles that NPC
 * code then drives; NPCManager also uses them when it removes an NPC.
 */
#include "src/npc/npc_canvas.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"

void NPCCanvas::Reflect(engine::ClassBuilder<NPCCanvas>& c) {
    // Each string has to match the name used in template data, including the spelling
    // "exlamationMarkCanvasGroup".
    c.Field("canvasGroup", &NPCCanvas::canvasGroup)
        .Field("healthSlider", &NPCCanvas::healthSlider)
        .Field("bossImage", &NPCCanvas::bossImage)
        .Field("levelImage", &NPCCanvas::levelImage)
        .Field("healthCanvas", &NPCCanvas::healthCanvas)
        .Field("levelText", &NPCCanvas::levelText)
        .Field("exlamationMarkCanvasGroup", &NPCCanvas::exlamationMarkCanvasGroup);
}
ENGINE_REGISTER(NPCCanvas, "NPCCanvas");
