# The layers of the program, in an order where each comes after every layer
# it uses: one static library each. TF_USES_<name> lists the layers a layer's
# own sources include; its library links those (and through them what they
# use), and a source may include headers of its own layer and of the layers
# it uses, directly or through them, only (cmake/LayerCheck.cmake enforces it,
# for tests/ too). Each entry is <library name>=<folder under src/>. README
# "Architecture" shows the graph.
set(TF_LAYERS
  document_core=document/core         # schema, conversions, jobs and progress, timers, prompt, trash
  audio_rt=audio/rt                   # audio-thread code: no waiting locks, no allocation
  document=document                   # settings, transport, view area, playback parameters, label sets
  views_model=views/model             # waveform summaries and marker trees the models fill
  audio=audio                         # engine, device callback, command channel, loaders, export, audio model
  models=models                       # musical data models
  lyrics=lyrics                       # lyric model and files
  library=library                     # playlists, tags, song information models
  stems=stems                         # stems model and separation engine
  analysis=analysis                   # analysis code shared by beats, harmony and sections
  analysis_harmony=analysis/harmony   # tuning, chroma, chords, key
  analysis_sections=analysis/sections # section segmentation
  analysis_beats=analysis/beats       # beat tracking and the analysis controller
  document_song=document/song         # the song document, which activates every model
  look=look                           # look-and-feel, themes, shared widgets
  views=views                         # work area, waveform view, overview, bar track, marker track base
  markers=markers                     # marker tracks and label editors
  lyrics_ui=lyrics/ui                 # lyric track, dialogs, karaoke window
  library_ui=library/ui               # file browser, playlist and song-info views
  stems_ui=stems/ui                   # mix panel and mixer strips
  analysis_beats_ui=analysis/beats/ui # analyzer panel
  practice=practice                   # control bar, tools and practice panels
  settings=settings                   # settings dialog, device page, update checker
  app=app)                            # application object, main window, commands

# What each layer's sources include.
set(TF_USES_document_core "")
set(TF_USES_audio_rt document_core)
set(TF_USES_document document_core audio_rt)
set(TF_USES_views_model document_core audio_rt)
set(TF_USES_audio document_core audio_rt document views_model)
set(TF_USES_models document_core audio_rt document views_model audio)
set(TF_USES_lyrics document_core document audio models)
set(TF_USES_library document_core document audio)
set(TF_USES_stems document_core audio_rt document audio models library)
set(TF_USES_analysis "")
set(TF_USES_analysis_harmony document_core audio models analysis)
set(TF_USES_analysis_sections document_core models analysis analysis_harmony)
set(TF_USES_analysis_beats document_core document audio models stems analysis analysis_harmony analysis_sections)
set(TF_USES_document_song document_core document audio models lyrics library stems analysis_beats)
set(TF_USES_look document_core document library)
set(TF_USES_views document_core audio_rt look document views_model audio models lyrics stems analysis_beats)
set(TF_USES_markers document_core look document models lyrics views)
set(TF_USES_lyrics_ui document_core look document models lyrics library views markers)
set(TF_USES_library_ui document_core look document audio lyrics library views lyrics_ui)
set(TF_USES_stems_ui document_core audio_rt look document audio models stems)
set(TF_USES_analysis_beats_ui document_core look document models analysis_beats views markers)
set(TF_USES_practice document_core audio_rt look document audio models analysis_harmony views)
set(TF_USES_settings document_core look document audio models views markers)
set(TF_USES_app document_core audio_rt look document audio models lyrics library stems analysis_harmony analysis_sections analysis_beats document_song views markers lyrics_ui library_ui stems_ui analysis_beats_ui practice settings)

# Test folders that mirror no source folder, and the layer each tests; every
# other test folder tests the layer of the same name. The shared fixtures in
# tests/support (their sources) may use what TF_TEST_SUPPORT_LAYER may.
set(TF_TEST_LAYERS
  acceptance=app                      # journeys through the whole application
  harness=document_core               # the test programs' own set-up
  audio/rt/tsan=audio_rt)             # the thread-sanitised real-time program
set(TF_TEST_SUPPORT_LAYER audio_rt)

# Layers whose sources use no window, widget, plug-in host or cryptography:
# they parse the smaller framework header in cmake/include/nogui, so one that
# starts to use a window does not compile until it moves to a layer with one.
set(TF_WINDOWLESS_LAYERS audio_rt views_model audio models analysis analysis_harmony analysis_sections)
