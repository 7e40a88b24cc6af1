# A small tree for the layer check's own test: six layers, one of them a
# folder inside another's, and one (util) that only the top layer uses.
set(TF_LAYERS
  base=base
  util=util
  model_sub=model/sub
  model=model
  ui=ui
  app=app)
set(TF_USES_base "")
set(TF_USES_util base)
set(TF_USES_model_sub base)
set(TF_USES_model base model_sub)
set(TF_USES_ui model)
set(TF_USES_app ui util)
set(TF_TEST_LAYERS journeys=app)
set(TF_TEST_SUPPORT_LAYER base)
