# kes_link_engine(target): links the engine library whole (self-registering classes stay).
function(kes_link_engine target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kes_core>" kes_deps oalwrapper)
endfunction()
